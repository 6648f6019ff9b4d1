// The real window, offscreen, with fake dialogs and a fake program starter: layout, start-up,
// events, pickers, launching, saving and the About box.
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <limits>
#include <memory>

#include "core/PelmoraLoaderModule.h"
#include "fakes/FakeDialogs.h"
#include "fakes/FakeProgramStarter.h"
#include "fakes/FakeSystem.h"
#include "settings/SettingsFile.h"
#include "support/Files.h"
#include "ui/FrmMain.h"

namespace pelmora {
namespace {

using testing_fakes::FakeFilePicker;
using testing_fakes::FakeMessageBox;
using testing_fakes::FakeProgramStarter;

using testing_support::BinaryJunk;
using testing_support::Slurp;
using testing_support::Spit;

// Turns a composed command line into label text by reading its bytes as UTF-8, so a label can be
// compared directly with a BuildCommandLine result.
QString ShownText(const std::string& text) {
    return QString::fromStdString(text);
}

// The pixels a line of text inks when drawn at the origin: the last inked column plus one,
// and the last inked row below the baseline plus one (0 for a line without descenders).
QSize InkedPixels(const QFont& font, const QString& line) {
    // The canvas is 16 pixels wider and taller than the line's advance and height, so ink that
    // overhangs the advance or falls below the descent is still caught; the baseline sits at row
    // ascent.
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(line) + 16, metrics.height() + 16,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    painter.drawText(QPoint(0, metrics.ascent()), line);
    painter.end();
    // Every pixel is scanned and the furthest inked column and row are kept, each plus one; with
    // no ink at all both stay 0.
    int right = 0;
    int bottom = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                right = qMax(right, x + 1);
                bottom = qMax(bottom, y + 1);
            }
        }
    }
    // Ink that ends at or above the baseline gives a height of 0 through qMax; with ascent 12 and
    // the lowest ink in row 14, bottom is 15 and the height 3.
    return {right, qMax(0, bottom - metrics.ascent())};
}

// The size a caption's glyphs take when wrapped at blanks within `width`: the widest line to
// its last inked pixel, and whole lines above the last, whose height counts to its lowest
// ink (a line without descenders needs no room for them).
QSize InkSize(const QFont& font, int width, QString caption) {
    // Ampersands mark mnemonics and are not drawn, so leaving them in would only widen the
    // measurement.
    caption.remove(QLatin1Char('&'));
    const QFontMetrics metrics(font);
    QStringList lines;
    // A greedy wrap at single blanks: a word joins the current line when the joined text's advance
    // fits within width, or else starts a new line. The first word always starts one, and a word
    // wider than width sits alone on its line and overflows, which the caller's comparison then
    // reports.
    for (const QString& word : caption.split(QLatin1Char(' '))) {
        const QString joined = lines.isEmpty() ? word : lines.last() + QLatin1Char(' ') + word;
        if (!lines.isEmpty() && metrics.horizontalAdvance(joined) <= width) {
            lines.last() = joined;
        } else {
            lines << word;
        }
    }
    // The width is counted by ink, not by advance, so a trailing side bearing is not charged to
    // the caption.
    int widest = 0;
    for (const QString& line : lines) {
        widest = qMax(widest, InkedPixels(font, line).width());
    }
    // Each line but the last takes a full lineSpacing, and the last only its ascent plus its own
    // ink below the baseline; two lines with lineSpacing 15, ascent 11 and a last line without
    // descenders give 15 + 11 + 0 = 26.
    const int height = static_cast<int>(lines.size() - 1) * metrics.lineSpacing() +
                       metrics.ascent() + InkedPixels(font, lines.last()).height();
    return {widest, height};
}

}  // namespace

// Each test builds a real FrmMain on fake message boxes, pickers, program starters and a fake
// system, with its settings file in a temporary folder; it finds controls by object name and
// compares them, and what the fakes recorded, against the expected behaviour.
class FrmMainTest : public QObject {
    Q_OBJECT

  private:
    // Holds the settings file of every test; init deletes that file, so each test starts without
    // one unless it writes one first.
    QTemporaryDir folder_;
    // Shared by the message box fake and the picker fake, so messages and pickers land in one list
    // in the order they happened.
    QStringList log_;
    // Replaced by init before every test; cleanup destroys the window before that happens.
    std::unique_ptr<FakeMessageBox> messages_;
    std::unique_ptr<FakeFilePicker> files_;
    std::unique_ptr<FakeProgramStarter> programs_;         // the tracker
    std::unique_ptr<FakeProgramStarter> consolePrograms_;  // Pelmora
    // Pelmora is found where the tests put it, under /opt, or as "pelmora" on PATH.
    testing_fakes::FakeSystem system_{
        {{"PATH", "/b"}}, {"/opt/pelmora", "/opt/My Player/pelmora", "/b/pelmora"}, {}};
    std::unique_ptr<FrmMain> window_;

    // Where a dropped folder or archive goes: the names each drop opened the set window on.
    struct RecordingSetOpener : SetOpener {
        void OpenSet(const std::vector<std::string>& names) override { opened.push_back(names); }
        std::vector<std::vector<std::string>> opened;
    } sets_;

    std::filesystem::path SettingsFile() const {
        // The settings file sits inside folder_, so it is removed along with the folder.
        return std::filesystem::path(folder_.path().toStdString()) / "pelmoral.cfg";
    }

    // Builds the window on the current fakes and the given settings file. make_unique finishes the
    // new window before the assignment destroys the old one, so two windows exist for a moment.
    // Tests write the settings file before this call, because the controls show the file's values
    // as soon as the window is built.
    FrmMain& Open(const std::filesystem::path& settingsFile) {
        window_ = std::make_unique<FrmMain>(FrmMainServices{*messages_, *files_, *programs_,
                                                            *consolePrograms_, system_.View(),
                                                            settingsFile, &sets_});
        return *window_;
    }
    FrmMain& Open() { return Open(SettingsFile()); }

    // Shows the window and waits for it to become active, which focus and keyboard tests need; if
    // it does not, only a warning is logged and tests that rely on focus fail at their own checks.
    FrmMain& OpenShown() {
        FrmMain& window = Open();
        window.show();
        if (!QTest::qWaitForWindowActive(&window)) {
            qWarning("window did not become active");
        }
        return window;
    }

    template <class Widget>
    Widget* Find(const char* name) const {
        auto* widget = window_->findChild<Widget*>(QString::fromLatin1(name));
        if (widget == nullptr) {
            qFatal("no control named %s", name);
        }
        return widget;
    }
    QLineEdit* Text(const char* name) const { return Find<QLineEdit>(name); }
    QCheckBox* Check(const char* name) const { return Find<QCheckBox>(name); }
    // Voice boxes are named by index from 0 to 7, while their captions run from 1 to 8.
    QCheckBox* Voice(int index) const {
        return Find<QCheckBox>(QStringLiteral("ChkCh(%1)").arg(index).toLatin1().constData());
    }
    QString Shown() const { return Find<QLabel>("lblCmdLine")->text(); }
    void Trigger(const char* action) const { Find<QAction>(action)->trigger(); }
    // Clicks the middle of the button with the left mouse button, through the same
    // press-and-release path a user's click takes.
    void Click(const char* button) const {
        QTest::mouseClick(Find<QAbstractButton>(button), Qt::LeftButton);
    }

  private Q_SLOTS:
    // Every test starts with no settings file, an empty log and fresh fakes with nothing queued,
    // so the pickers answer nothing unless a test queues answers.
    void init() {
        QVERIFY(folder_.isValid());
        QFile::remove(QString::fromStdString(SettingsFile().string()));
        log_.clear();
        messages_ = std::make_unique<FakeMessageBox>(log_);
        files_ = std::make_unique<FakeFilePicker>(log_);
        programs_ = std::make_unique<FakeProgramStarter>();
        consolePrograms_ = std::make_unique<FakeProgramStarter>();
    }
    // Destroying the window after each test keeps it from outliving the fakes that init replaces
    // for the next test.
    void cleanup() { window_.reset(); }

    // ---- Layout ----

    void everyControlHasItsNameKindAndPlace_data();
    void everyControlHasItsNameKindAndPlace();
    void menusHoldTheirEntriesAndShortcuts();
    void windowIsFixedCentredAndHasOnlyACloseBox();
    void everyCaptionFitsItsControl();
    void everyFocusableControlHasItsOwnAccessibleName();
    void focusStartsOnLoadAndTabFollowsTheTabIndexes();
    void commandLineLabelIsPlainSelectableAndWraps();

    // ---- Start-up ----

    void withoutSettingsFileTheDefaultsShow();
    void settingsFileWithPathsReachesBoxesDialogsAndLine();
    void completeFileAppliesGrayedAllThenTheSavedVoices();
    void damagedFileAppliesAllToVoicesAndStops();
    void loadedUpdateRateIsClampedAndBadGuiModeIgnored();
    void fiftyMegabytesOfJunkShowTheDefaults();
    void windowHoldsWhatAStartWithoutItLoads_data();
    void windowHoldsWhatAStartWithoutItLoads();

    // ---- Events ----

    void typingAPathRecomposesAtEveryKeystroke();
    void trackerPathNeverRecomposes();
    void allVoicesDrivesTheEightBoxesOnly();
    void clicksNeverGrayABox();
    void optionsAndGuiModeRecompose();
    void updateRateIsHeldWithinZeroToHundred_data();
    void updateRateIsHeldWithinZeroToHundred();
    void typedUpdateRateClampsAtTheKeystrokeAboveHundred();
    void lengthLimitsBindTyping();
    void aPastedMegabytePathIsKeptWhole();
    void pastedPathsShowWhatRuns_data();
    void pastedPathsShowWhatRuns();
    void aNameThatIsNoUtf8GoesThroughLoadRunAndSaveByteForByte();
    void droppedFilesBecomePaths();
    void musicFileFromTheCommandLineIsTakenAsAPick();

    // ---- Pickers and About ----

    void pickingAMusicFileFillsTheBoxAndTheLine();
    void cancelledPickersChangeNothing();
    void trackerPickerLeavesTheLineAlone();
    void dialogsKeepTitleFilterAndTheCurrentPath();
    void aboutBoxShowsTitleAndVersion();

    // ---- Launching ----

    void runWithBothPathsStartsTheShownLine();
    void runAsksForPlayerThenMusicInOrder();
    void playerNotFoundIsReportedAndValuesStay();
    void trackerButtonAndMenuBothStartTheTracker();
    void shortcutsWorkWhereverTheFocusIs();

    // ---- Saving and ending ----

    void saveWritesTheCanonicalBytes();
    void quitExitAndCloseLeaveTheFileUntouched();
    void saveAndExitSavesThenCloses();
    void failedSaveSaysSoAndKeepsTheWindowOpen();
    void valueTheFileCannotKeepIsRefusedNamingItsBox_data();
    void valueTheFileCannotKeepIsRefusedNamingItsBox();
};

// ---- Layout ----

void FrmMainTest::everyControlHasItsNameKindAndPlace_data() {
    // Places are given in twips and the test divides each one by 15; CmdLoadSPC at {120, 0, 1215,
    // 255} must therefore sit at (8, 0) with a size of 81 by 17 pixels.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tooltip");
    // Each row's data tag is the control's object name, which the test function reads back to find
    // the control.
    const auto row = [](const char* name, const char* kind, QRect twips, const char* caption,
                        const char* tooltip = "") {
        QTest::newRow(name) << QString::fromLatin1(kind) << twips << QString::fromUtf8(caption)
                            << QString::fromUtf8(tooltip);
    };
    row("CmdLoadSPC", "QPushButton", {120, 0, 1215, 255}, "&Load SPC File",
        "Click here to browse for a SPC file");
    row("txtSPCFile", "QLineEdit", {1440, 0, 2415, 285}, "",
        "This is the location of the SPC File to play");
    row("CmdRun", "QPushButton", {3960, 0, 1335, 255}, "&Run Pelmora!",
        "Click here to run Pelmora");
    row("CmdQuit", "QPushButton", {5400, 0, 615, 255}, "&Quit", "Click here to quit");
    row("CmdLOADEXE", "QPushButton", {120, 360, 1695, 255}, "&Browse for Pelmora",
        "Click here to browse for the Pelmora.exe file");
    row("txtSPCEXE", "QLineEdit", {1920, 360, 4095, 285}, "",
        "This is the location of the Pelmora.exe file");
    row("FraGUIOptions", "QGroupBox", {120, 720, 1335, 1455}, "GUI Options",
        "Click which GUI Option you would like");
    row("FraSoundOptions", "QGroupBox", {1560, 720, 2295, 1455}, "Sounds Options");
    row("chk8bit", "QCheckBox", {1680, 1080, 1215, 195}, "8-Bit Output",
        "Click to toggle 8-bit output");
    row("ChkMono", "QCheckBox", {1680, 1320, 1215, 195}, "Mono Sound",
        "Click to toggle Mono sound");
    row("ChkSwapStereo", "QCheckBox", {1680, 1560, 2055, 255}, "Swap Stereo Channels",
        "Click to toggle swap stereo channels");
    row("ChkIT", "QCheckBox", {1680, 1800, 1815, 255}, "Enable .IT Dumping",
        "Click to toggle whether it writes the SPC to an .IT file or not");
    row("FraGeneral", "QGroupBox", {3960, 720, 2055, 1455}, "General Options");
    row("txtUpdateRate", "QLineEdit", {5160, 1080, 735, 285}, "100", "Enter the update rate");
    row("txtTimeLimMinutes", "QLineEdit", {4920, 1440, 375, 285}, "",
        "Enter the time to limit how long a song will play for");
    row("txtTimeLimSeconds", "QLineEdit", {5400, 1440, 495, 285}, "",
        "Enter the time to limit how long a song will play for");
    row("FraChannelsOff", "QGroupBox", {120, 2280, 5895, 615}, "Disabled Voices",
        "Click to toggle voices");
    row("lblCmdLine", "QLabel", {120, 3000, 5895, 615}, "None",
        "This is the DOS command-line for the program");
    row("Label1", "QLabel", {120, 3720, 1770, 195}, "Player/Tracker Location:");
    row("txtplayerfile", "QLineEdit", {1920, 3720, 4095, 285}, "",
        "Enter your .IT player/tracker here");
    row("cmdPlayerBrowse", "QPushButton", {120, 4080, 2055, 255}, "Browse for Player/Tracker",
        "Click here to browse for the tracker/player");
    row("CmdRunPlayer", "QPushButton", {2280, 4080, 1935, 255}, "Run Player/Tracker",
        "Click here to run the tracker/player");
    row("CmdSave", "QPushButton", {4320, 4080, 1695, 255}, "Save Settings",
        "Click here to save all current settings");
    // Inside the frames, relative to them.
    row("OptGUI(0)", "QRadioButton", {120, 360, 1095, 255}, "No GUI");
    row("OptGUI(1)", "QRadioButton", {120, 600, 1095, 375}, "Gui");
    row("OptGUI(2)", "QRadioButton", {120, 960, 1095, 375}, "Text Mode GUI");
    row("lblUpdate", "QLabel", {120, 360, 975, 195}, "Update Rate:");
    row("lblTimeLimit", "QLabel", {120, 720, 855, 255}, "Time Limit:");
    row("lblColon", "QLabel", {1320, 720, 135, 255}, ":");
    row("lblFrequency", "QLabel", {120, 1080, 855, 255}, "Frequency:");
    row("txtFrequency", "QLineEdit", {960, 1080, 615, 285}, "22050",
        "Enter the Frequency to play at");
    row("lblHz", "QLabel", {1680, 1080, 255, 255}, "Hz");
    row("ChkChAll", "QCheckBox", {120, 240, 615, 255}, "All");
    row("lblindivvoices", "QLabel", {720, 240, 1335, 255}, "Individual Voices:");
    // The eight voice boxes share one size and step right by 480 twips, which is 32 pixels:
    // ChkCh(0) starts at 2040 and ChkCh(7) at 5400. Their captions are the voice numbers from 1.
    for (int i = 0; i < 8; ++i) {
        const QByteArray name = QStringLiteral("ChkCh(%1)").arg(i).toLatin1();
        const QByteArray caption = QByteArray::number(i + 1);
        row(name.constData(), "QCheckBox", {2040 + 480 * i, 240, 375, 195}, caption.constData());
    }
}

void FrmMainTest::everyControlHasItsNameKindAndPlace() {
    QFETCH(QString, kind);
    QFETCH(QRect, twips);
    QFETCH(QString, caption);
    QFETCH(QString, tooltip);
    Open();
    // The data tag is the object name, so one row checks exactly one control.
    QWidget* control = Find<QWidget>(QTest::currentDataTag());
    QVERIFY(control->inherits(kind.toLatin1().constData()));
    // Integer division; every twip value in the data divides evenly by 15, so nothing is lost to
    // truncation.
    QCOMPARE(control->geometry(),
             QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
    QCOMPARE(control->toolTip(), tooltip);
    // The caption lives in a different property for each kind: button text, line-edit text, label
    // text or group-box title; check boxes and option buttons take the button branch.
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        QCOMPARE(button->text(), caption);
    } else if (auto* text = qobject_cast<QLineEdit*>(control)) {
        QCOMPARE(text->text(), caption);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        QCOMPARE(label->text(), caption);
    } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
        QCOMPARE(frame->title(), caption);
    }
    // isVisibleTo is used rather than isVisible, since Open does not show the window.
    QVERIFY(control->isVisibleTo(window_.get()));
    QVERIFY(control->isEnabled());
}

void FrmMainTest::menusHoldTheirEntriesAndShortcuts() {
    FrmMain& window = Open();
    // The bar holds three entries: two menus, checked by their object names, and an About entry
    // that is a plain action with no menu.
    const QList<QAction*> bar = window.menuBar()->actions();
    QCOMPARE(bar.size(), 3);
    QCOMPARE(bar[0]->text(), QStringLiteral("&File"));
    QCOMPARE(bar[0]->menu()->objectName(), QStringLiteral("File"));
    QCOMPARE(bar[1]->text(), QStringLiteral("&Run"));
    QCOMPARE(bar[1]->menu()->objectName(), QStringLiteral("Run"));
    QCOMPARE(bar[2]->objectName(), QStringLiteral("AboutMenu"));
    QCOMPARE(bar[2]->text(), QStringLiteral("&About"));
    QVERIFY(bar[2]->menu() == nullptr);

    struct Entry {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
    };
    const Entry file[] = {
        {"Load", "&Load SPC File", QKeySequence(QStringLiteral("Ctrl+L"))},
        {"SaveSettings", "&Save Settings", QKeySequence(QStringLiteral("Ctrl+S"))},
        {"saveandquit", "Save and &Exit", QKeySequence(QStringLiteral("Ctrl+X"))},
        {"exit", "E&xit", QKeySequence(QStringLiteral("Ctrl+Q"))}};
    const Entry run[] = {{"RunPelmora", "&Pelmora", QKeySequence(QStringLiteral("F5"))},
                         {"Player", "&Player/Tracker", QKeySequence(QStringLiteral("Ctrl+R"))}};
    // Works for either entry array: the menu must hold exactly that many actions, in the same
    // order, none a separator or checkable, each enabled and carrying its shortcut.
    const auto check = [](QMenu* menu, const auto& entries) {
        QCOMPARE(menu->actions().size(), static_cast<qsizetype>(std::size(entries)));
        for (std::size_t i = 0; i < std::size(entries); ++i) {
            QAction* action = menu->actions()[static_cast<qsizetype>(i)];
            QCOMPARE(action->objectName(), QString::fromLatin1(entries[i].name));
            QCOMPARE(action->text(), QString::fromLatin1(entries[i].caption));
            QCOMPARE(action->shortcut(), entries[i].shortcut);
            QVERIFY(!action->isSeparator() && !action->isCheckable() && action->isEnabled());
        }
    };
    check(bar[0]->menu(), file);
    check(bar[1]->menu(), run);
}

void FrmMainTest::windowIsFixedCentredAndHasOnlyACloseBox() {
    FrmMain& window = OpenShown();
    QCOMPARE(window.windowTitle(), QStringLiteral("Pelmora Loader"));
    QCOMPARE(window.centralWidget()->size(), QSize(408, 291));
    // Equal minimum and maximum sizes make the window fixed in size, and the window must actually
    // be at that size.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QCOMPARE(window.size(), window.minimumSize());
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    const QRect screen = window.screen()->availableGeometry();
    // Centring may round by one pixel on either axis.
    QVERIFY(qAbs(window.geometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(window.geometry().center().y() - screen.center().y()) <= 1);
    // The icon must offer both the 16-pixel and the 32-pixel size.
    const QList<QSize> iconSizes = window.windowIcon().availableSizes();
    QVERIFY(iconSizes.contains(QSize(16, 16)));
    QVERIFY(iconSizes.contains(QSize(32, 32)));
}

// Each caption's text fits the area its control's style draws the caption in.
void FrmMainTest::everyCaptionFitsItsControl() {
    // Buttons are measured in the area their style draws the caption in, wrapping at that area's
    // width; labels other than lblCmdLine are measured unwrapped against their contents; group
    // titles must leave 16 pixels beside their text.
    FrmMain& window = Open();
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        // Push buttons use the push-button contents area; check boxes and option buttons use their
        // own, which leave out the indicator.
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<QCheckBox*>(button)) {
            contents = QStyle::SE_CheckBoxContents;
        } else if (qobject_cast<QRadioButton*>(button)) {
            contents = QStyle::SE_RadioButtonContents;
        }
        const QRect area = button->style()->subElementRect(contents, &option, button);
        const QSize needed = InkSize(button->font(), area.width(), button->text());
        QVERIFY2(needed.width() <= area.width() && needed.height() <= area.height(),
                 qPrintable(button->objectName() + QStringLiteral(" needs %1x%2 in %3x%4")
                                                       .arg(needed.width())
                                                       .arg(needed.height())
                                                       .arg(area.width())
                                                       .arg(area.height())));
    }
    for (QLabel* label : window.findChildren<QLabel*>()) {
        // The command line label wraps and is meant to hold lines longer than it can show, so it
        // is left out.
        if (label->objectName() == QStringLiteral("lblCmdLine")) {
            continue;
        }
        // A width of the largest int keeps every word on one line, since no advance can go past
        // it.
        const QSize needed = InkSize(label->font(), std::numeric_limits<int>::max(), label->text());
        QVERIFY2(needed.width() <= label->contentsRect().width() &&
                     needed.height() <= label->contentsRect().height(),
                 qPrintable(label->objectName() + QStringLiteral(" needs %1x%2 in %3x%4")
                                                      .arg(needed.width())
                                                      .arg(needed.height())
                                                      .arg(label->contentsRect().width())
                                                      .arg(label->contentsRect().height())));
    }
    for (QGroupBox* frame : window.findChildren<QGroupBox*>()) {
        const QFontMetrics metrics(frame->font());
        QVERIFY2(metrics.horizontalAdvance(frame->title()) + 16 <= frame->width(),
                 qPrintable(frame->objectName()));
    }
    // The text mode option's caption must be too wide for one line, so its fit above rests on the
    // wrapping branch of InkSize, which this makes sure is exercised.
    const QRadioButton* textMode = Find<QRadioButton>("OptGUI(2)");
    QVERIFY2(
        QFontMetrics(textMode->font()).horizontalAdvance(textMode->text()) > textMode->width() - 16,
        "\"Text Mode GUI\" is meant to wrap onto two lines");
}

void FrmMainTest::focusStartsOnLoadAndTabFollowsTheTabIndexes() {
    FrmMain& window = OpenShown();
    // Once the window is active, focus rests on CmdLoadSPC.
    QCOMPARE(QApplication::focusWidget(), Find<QWidget>("CmdLoadSPC"));
    // Tab stops only at the selected option button of the GUI group ("Gui" at start).
    const char* const order[] = {
        "txtSPCFile",        "chk8bit",           "ChkMono",         "ChkIT",
        "ChkSwapStereo",     "CmdQuit",           "CmdRun",          "txtUpdateRate",
        "txtTimeLimMinutes", "txtTimeLimSeconds", "ChkCh(0)",        "ChkCh(1)",
        "ChkCh(2)",          "ChkCh(3)",          "ChkCh(4)",        "ChkCh(5)",
        "ChkCh(6)",          "ChkCh(7)",          "txtFrequency",    "CmdLOADEXE",
        "txtSPCEXE",         "OptGUI(1)",         "cmdPlayerBrowse", "txtplayerfile",
        "CmdSave",           "CmdRunPlayer",      "ChkChAll",        "CmdLoadSPC"};
    // Each Tab must reach the next name in the list; the list ends back on CmdLoadSPC, so the
    // order closes into a cycle, and OptGUI(0) and OptGUI(2) are passed over.
    for (const char* name : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(name));
    }
    Q_UNUSED(window);
}

void FrmMainTest::commandLineLabelIsPlainSelectableAndWraps() {
    Open();
    auto* label = Find<QLabel>("lblCmdLine");
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QVERIFY(label->wordWrap());
    // Selectable from the pointer's first visit on, before any press can select.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(label, &enter);
    QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);
    // The label is selectable by mouse only; Tab must not stop on it.
    QCOMPARE(label->focusPolicy() & Qt::TabFocus, 0);
    // Markup and an ampersand typed into the music box must appear at the end of the line exactly
    // as typed, not rendered.
    Text("txtSPCFile")->setText(QStringLiteral("<b>a&b</b>.spc"));
    QVERIFY(Shown().endsWith(QStringLiteral(" <b>a&b</b>.spc")));
}

// ---- Start-up ----

void FrmMainTest::withoutSettingsFileTheDefaultsShow() {
    FrmMain& window = Open();
    QCOMPARE(Shown(), QStringLiteral("None"));
    QCOMPARE(Shown(), QStringLiteral("None"));
    // Defaults: the Gui option is selected, IT dumping is checked, the rate is 100 and the
    // frequency 22050.
    QVERIFY(Find<QRadioButton>("OptGUI(1)")->isChecked());
    QCOMPARE(Check("ChkIT")->checkState(), Qt::Checked);
    QCOMPARE(Text("txtUpdateRate")->text(), QStringLiteral("100"));
    QCOMPARE(Text("txtFrequency")->text(), QStringLiteral("22050"));
    QCOMPARE(window.CurrentSettings(), LaunchSettings{});
    // Starting without a file shows no message.
    QVERIFY(messages_->shown.empty());

    // A file holding exactly the defaults changes no control, so no handler runs either.
    Spit(SettingsFile(), FormatSettings(LaunchSettings{}));
    Open();
    QCOMPARE(Shown(), QStringLiteral("None"));
    // The first change of a covered value shows the composed line.
    QTest::mouseClick(Check("ChkMono"), Qt::LeftButton);
    // With both paths empty, the line keeps a leading blank for the player and a trailing one for
    // the music; -i comes from IT dumping, checked by default, -m from the click, and "-g  1" has
    // two blanks before the mode.
    QCOMPARE(Shown(), QStringLiteral(" -i -m -g  1 -u 100 -f 22050 -t 0:00 "));
}

void FrmMainTest::settingsFileWithPathsReachesBoxesDialogsAndLine() {
    LaunchSettings saved;
    saved.mainPlayerPath = "/opt/Pelmora Dir/pelmora";
    // Blanks and non-ASCII UTF-8 in paths must pass through the file into the boxes unchanged.
    saved.musicFilePath = "/home/zoë/My Songs/a.spc";
    saved.trackerPath = "/usr/bin/tracker";
    saved.guiMode = 2;
    saved.timeLimitMinutes = "3";
    Spit(SettingsFile(), FormatSettings(saved));

    FrmMain& window = Open();
    QCOMPARE(Text("txtSPCEXE")->text(), QStringLiteral("/opt/Pelmora Dir/pelmora"));
    QCOMPARE(Text("txtSPCFile")->text(), QStringLiteral("/home/zoë/My Songs/a.spc"));
    QCOMPARE(Text("txtplayerfile")->text(), QStringLiteral("/usr/bin/tracker"));
    QCOMPARE(window.CurrentSettings(), saved);
    // The label shows exactly the line the module builds for the loaded record.
    QCOMPARE(Shown(), ShownText(PelmoraLoaderModule::BuildCommandLine(saved)));
    QCOMPARE(Shown(), ShownText(PelmoraLoaderModule::BuildCommandLine(saved)));

    // The dialogs hold the same paths: each proposes its path when opened and cancelled.
    Click("CmdLOADEXE");
    Click("CmdLoadSPC");
    Click("cmdPlayerBrowse");
    QCOMPARE(files_->opened.size(), 3u);
    QCOMPARE(files_->opened[0].path, std::string("/opt/Pelmora Dir/pelmora"));
    QCOMPARE(files_->opened[1].path, std::string("/home/zoë/My Songs/a.spc"));
    QCOMPARE(files_->opened[2].path, std::string("/usr/bin/tracker"));
}

void FrmMainTest::completeFileAppliesGrayedAllThenTheSavedVoices() {
    LaunchSettings saved;
    // All is grayed while voices carry their own states; the window must give back the whole
    // record, so the saved voice states have to be applied after All rather than being overwritten
    // by it.
    saved.allVoicesOff = CheckState::Grayed;
    saved.voiceOff[1] = CheckState::Checked;
    saved.voiceOff[6] = CheckState::Grayed;
    saved.itDump = CheckState::Grayed;
    Spit(SettingsFile(), FormatSettings(saved));

    FrmMain& window = Open();
    QCOMPARE(Check("ChkChAll")->checkState(), Qt::PartiallyChecked);
    QCOMPARE(window.CurrentSettings(), saved);
    // Only voice index 1, shown as 2, follows -d; the grayed voice 6 and the grayed All add no
    // voice, and the grayed IT dumping adds no -i.
    QCOMPARE(Shown(), QStringLiteral(" -d 2 -g  1 -u 100 -f 22050 -t 0:00 "));
}

void FrmMainTest::damagedFileAppliesAllToVoicesAndStops() {
    // "All" is 1; voices 0 to 2 are saved; voice 3 holds 3, which ends the reading.
    Spit(SettingsFile(),
         "\r\n\r\n\r\n 1 \r\n 1 \r\n 0 \r\n 2 \r\n 0 \r\n 3 \r\n 0 \r\n"
         "\r\n\r\n5\r\n1\r\n 1  1  1  1 \r\n");
    // Reading stops at the bad value: voices 0 to 2 take the saved 0, 2 and 0 (unchecked, grayed,
    // unchecked), voices 3 to 7 keep the Checked that All gave them, and every later field keeps
    // its default although the file goes on, so the frequency stays 22050 and mono unchecked.
    FrmMain& window = Open();
    const LaunchSettings loaded = window.CurrentSettings();
    QCOMPARE(loaded.allVoicesOff, CheckState::Checked);
    const std::array<CheckState, 8> voices{
        CheckState::Unchecked, CheckState::Grayed,  CheckState::Unchecked, CheckState::Checked,
        CheckState::Checked,   CheckState::Checked, CheckState::Checked,   CheckState::Checked};
    QCOMPARE(loaded.voiceOff, voices);
    QCOMPARE(loaded.frequency, std::string("22050"));
    QCOMPARE(loaded.mono, CheckState::Unchecked);
    // With All checked, the line lists all eight voices whatever the individual boxes hold.
    QCOMPARE(Shown(), QStringLiteral(" -d 12345678 -i -g  1 -u 100 -f 22050 -t 0:00 "));
}

void FrmMainTest::loadedUpdateRateIsClampedAndBadGuiModeIgnored() {
    Spit(SettingsFile(),
         "/p\r\n/m\r\n\r\n 7 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n"
         " 0 \r\n 0 \r\n 0 \r\n\r\n\r\n22050\r\n150\r\n 0  0  0  1 \r\n");
    Open();
    QCOMPARE(Text("txtUpdateRate")->text(), QStringLiteral("100"));
    QVERIFY(Find<QRadioButton>("OptGUI(1)")->isChecked());
    // The player path leads the line and the music path ends it.
    QCOMPARE(Shown(), QStringLiteral("/p -i -g  1 -u 100 -f 22050 -t 0:00 /m"));
}

void FrmMainTest::fiftyMegabytesOfJunkShowTheDefaults() {
    // 50u << 20 is 52,428,800 bytes of junk; the window ends up holding the default record, and
    // the line stays "None".
    Spit(SettingsFile(), BinaryJunk(50u << 20));
    FrmMain& window = Open();
    QCOMPARE(window.CurrentSettings(), LaunchSettings{});
    QCOMPARE(Shown(), QStringLiteral("None"));
}

// ---- Events ----

void FrmMainTest::typingAPathRecomposesAtEveryKeystroke() {
    FrmMain& window = OpenShown();
    QLineEdit* player = Text("txtSPCEXE");
    player->setFocus();
    // Every keystroke recomposes the line: the player box's text leads it and the music box's text
    // ends it.
    QTest::keyClick(player, Qt::Key_A);
    QCOMPARE(Shown(), QStringLiteral("a -i -g  1 -u 100 -f 22050 -t 0:00 "));
    QTest::keyClicks(player, QStringLiteral(" b"));
    QCOMPARE(Shown(), QStringLiteral("a b -i -g  1 -u 100 -f 22050 -t 0:00 "));
    QTest::keyClicks(Text("txtSPCFile"), QStringLiteral("s"));
    QCOMPARE(Shown(), QStringLiteral("a b -i -g  1 -u 100 -f 22050 -t 0:00 s"));
    QCOMPARE(window.CurrentSettings().mainPlayerPath, std::string("a b"));
}

void FrmMainTest::trackerPathNeverRecomposes() {
    FrmMain& window = OpenShown();
    // The tracker path is kept in the record but is no part of the command line, so the label
    // keeps "None".
    QTest::keyClicks(Text("txtplayerfile"), QStringLiteral("tracker"));
    QCOMPARE(Shown(), QStringLiteral("None"));
    QCOMPARE(window.CurrentSettings().trackerPath, std::string("tracker"));
}

void FrmMainTest::allVoicesDrivesTheEightBoxesOnly() {
    OpenShown();
    QCheckBox* all = Check("ChkChAll");
    // Checking All checks each of the eight voice boxes.
    QTest::mouseClick(all, Qt::LeftButton);
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(Voice(i)->checkState(), Qt::Checked);
    }
    QVERIFY(Shown().startsWith(QStringLiteral(" -d 12345678 -i")));

    // With All checked, a click on one voice leaves All checked and the line still lists all
    // eight.
    QTest::mouseClick(Voice(2), Qt::LeftButton);
    QCOMPARE(all->checkState(), Qt::Checked);
    QVERIFY(Shown().startsWith(QStringLiteral(" -d 12345678 -i")));

    // Unchecking All clears every voice and removes -d from the line.
    QTest::mouseClick(all, Qt::LeftButton);
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(Voice(i)->checkState(), Qt::Unchecked);
    }
    QVERIFY(Shown().startsWith(QStringLiteral(" -i -g  1")));

    // Voices are listed as numbers from 1 in ascending order, not in click order: clicking 7 and
    // then 0 gives "18".
    QTest::mouseClick(Voice(7), Qt::LeftButton);
    QTest::mouseClick(Voice(0), Qt::LeftButton);
    QVERIFY(Shown().startsWith(QStringLiteral(" -d 18 -i")));
}

void FrmMainTest::clicksNeverGrayABox() {
    LaunchSettings saved;
    saved.mono = CheckState::Grayed;
    Spit(SettingsFile(), FormatSettings(saved));
    OpenShown();
    QCheckBox* mono = Check("ChkMono");
    // Mono was saved grayed and is shown partially checked.
    QCOMPARE(mono->checkState(), Qt::PartiallyChecked);
    // From the partial state, clicks only cycle between checked and unchecked; the space key
    // follows the same cycle from unchecked.
    const Qt::CheckState expected[] = {Qt::Checked, Qt::Unchecked, Qt::Checked, Qt::Unchecked};
    for (const Qt::CheckState state : expected) {
        QTest::mouseClick(mono, Qt::LeftButton);
        QCOMPARE(mono->checkState(), state);
    }
    QTest::keyClick(mono, Qt::Key_Space);
    QCOMPARE(mono->checkState(), Qt::Checked);
}

void FrmMainTest::optionsAndGuiModeRecompose() {
    OpenShown();
    // chk8bit adds -8, unchecking ChkIT drops -i, ChkSwapStereo adds -s and OptGUI(0) sets the
    // mode to 0.
    QTest::mouseClick(Check("chk8bit"), Qt::LeftButton);
    QTest::mouseClick(Check("ChkIT"), Qt::LeftButton);
    QTest::mouseClick(Check("ChkSwapStereo"), Qt::LeftButton);
    QTest::mouseClick(Find<QRadioButton>("OptGUI(0)"), Qt::LeftButton);
    // Seconds typed before minutes still give minutes:seconds, with no padding: "2:5". The cleared
    // frequency drops -f from the line.
    QTest::keyClicks(Text("txtTimeLimSeconds"), QStringLiteral("5"));
    QTest::keyClicks(Text("txtTimeLimMinutes"), QStringLiteral("2"));
    Text("txtFrequency")->clear();
    QCOMPARE(Shown(), QStringLiteral(" -8 -s -g  0 -u 100 -t 2:5 "));
}

void FrmMainTest::updateRateIsHeldWithinZeroToHundred_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    // Pasted text is clamped to 0..100 only when it reads as a number: "1e3" reads as 1000 and
    // becomes 100, "-.5" becomes 0, ".5" is in range and stays as typed, and an empty box, a lone
    // minus or letters stay untouched.
    QTest::newRow("above") << "150"
                           << "100";
    QTest::newRow("negative") << "-7"
                              << "0";
    QTest::newRow("negative fraction") << "-.5"
                                       << "0";
    QTest::newRow("exponent") << "1e3"
                              << "100";
    QTest::newRow("hundred") << "100"
                             << "100";
    QTest::newRow("zero") << "0"
                          << "0";
    QTest::newRow("in range") << "55"
                              << "55";
    QTest::newRow("fraction") << ".5"
                              << ".5";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("lone minus") << "-"
                                << "-";
    QTest::newRow("letters") << "abc"
                             << "abc";
}

void FrmMainTest::updateRateIsHeldWithinZeroToHundred() {
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    OpenShown();
    QLineEdit* rate = Text("txtUpdateRate");
    // selectAll followed by insert replaces the whole text at once, as a paste would, without
    // going key by key.
    rate->selectAll();
    rate->insert(pasted);
    QCOMPARE(rate->text(), shown);
    // An empty rate drops -u with its value, so the mode after -g is followed directly by -f.
    const QString expectedSwitch = shown.isEmpty()
                                       ? QStringLiteral(" -g  1 -f")
                                       : QStringLiteral(" -u ") + shown + QLatin1Char(' ');
    QVERIFY2(Shown().contains(expectedSwitch), qPrintable(Shown()));
}

void FrmMainTest::typedUpdateRateClampsAtTheKeystrokeAboveHundred() {
    OpenShown();
    QLineEdit* rate = Text("txtUpdateRate");
    rate->setFocus();
    rate->selectAll();
    // Backspace on the selected text leaves the box empty.
    QTest::keyClick(rate, Qt::Key_Backspace);
    QCOMPARE(rate->text(), QString());
    QStringList seen;
    // The clamp works per keystroke: "15" is kept, and the 0 that would make 150 turns the text
    // into 100 at once.
    for (const char key : {'1', '5', '0'}) {
        QTest::keyClick(rate, key);
        seen << rate->text();
    }
    QCOMPARE(seen, (QStringList{QStringLiteral("1"), QStringLiteral("15"), QStringLiteral("100")}));
    QVERIFY(Shown().contains(QStringLiteral(" -u 100 ")));
}

void FrmMainTest::lengthLimitsBindTyping() {
    OpenShown();
    QLineEdit* rate = Text("txtUpdateRate");
    QLineEdit* frequency = Text("txtFrequency");
    rate->clear();
    QTest::keyClicks(rate, QStringLiteral("0123"));
    // Typing stops at the box's length: three characters for the rate, so "0123" becomes "012"
    // with its leading zero kept, and five for the frequency.
    QCOMPARE(rate->text(), QStringLiteral("012"));
    frequency->clear();
    QTest::keyClicks(frequency, QStringLiteral("123456"));
    QCOMPARE(frequency->text(), QStringLiteral("12345"));
    const QString longPath(300, QLatin1Char('p'));
    // The music box takes 300 typed characters without cutting any.
    QTest::keyClicks(Text("txtSPCFile"), longPath);
    QCOMPARE(Text("txtSPCFile")->text(), longPath);
}

// The whole path reaches the line and the launch; the label shows what its area can hold.
void FrmMainTest::aPastedMegabytePathIsKeptWhole() {
    FrmMain& window = OpenShown();
    // One slash and 1,048,576 letters are inserted directly; the box, the record and the composed
    // line must hold them whole, while the label shows a leading part of that line at least 4096
    // characters long.
    const QString path = QStringLiteral("/") + QString(1 << 20, QLatin1Char('p'));
    Text("txtSPCFile")->insert(path);
    QCOMPARE(Text("txtSPCFile")->text(), path);
    QCOMPARE(window.CurrentSettings().musicFilePath, path.toStdString());
    const std::string line = PelmoraLoaderModule::BuildCommandLine(window.CurrentSettings());
    QVERIFY(line.ends_with(path.toStdString()));
    QVERIFY(Shown().startsWith(QStringLiteral(" -i -g  1")));
    QVERIFY(QString::fromStdString(line).startsWith(Shown()));
    QVERIFY(Shown().size() >= 4096);
}

void FrmMainTest::pastedPathsShowWhatRuns_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("after");
    // A NUL inside the pasted text makes the whole paste be refused, leaving "/m/".
    const QString nul = QStringLiteral("/m/a.spc") + QChar(u'\0') + QStringLiteral(" --evil");
    QTest::newRow("NUL refused") << QStringLiteral("/m/") << 3 << nul << QStringLiteral("/m/");
    QTest::newRow("ending line break dropped")
        << QString() << 0 << QStringLiteral("/m/a.spc\n") << QStringLiteral("/m/a.spc");
    QTest::newRow("ending CR LF dropped")
        << QString() << 0 << QStringLiteral("/m/a.spc\r\n") << QStringLiteral("/m/a.spc");
    // A line break ending a paste is dropped even when the paste lands mid-text: "a\n" at position
    // 3 of "/m/.spc" gives "/m/a.spc".
    QTest::newRow("line break ending a paste in the middle")
        << QStringLiteral("/m/.spc") << 3 << QStringLiteral("a\n") << QStringLiteral("/m/a.spc");
    // A break inside the path is kept, so the save can later refuse it by name.
    QTest::newRow("line break inside kept")
        << QString() << 0 << QStringLiteral("/m/a\nb.spc") << QStringLiteral("/m/a\nb.spc");
}

// A paste into a path box: what the box shows is what Pelmora gets, and a line break the
// user cannot see is not kept; one inside stays, for the save to refuse by name.
void FrmMainTest::pastedPathsShowWhatRuns() {
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, pasted);
    QFETCH(QString, after);
    FrmMain& window = OpenShown();
    QLineEdit* music = Text("txtSPCFile");
    music->setText(before);
    music->setFocus();
    music->setCursorPosition(cursor);
    // Ctrl+V takes the box's own paste path, unlike insert, so the clipboard text gets the paste
    // handling.
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(music, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(music->text(), after);
    QCOMPARE(window.CurrentSettings().musicFilePath, after.toStdString());
}

// A song saved in Latin-1, as old collections have them: the window shows it as well as it
// can, F5 starts Pelmora with the very bytes, and a save without an edit keeps them.
void FrmMainTest::aNameThatIsNoUtf8GoesThroughLoadRunAndSaveByteForByte() {
    LaunchSettings saved;
    saved.mainPlayerPath = "/opt/pelmora";
    // Paths holding single bytes that are not valid UTF-8 on their own.
    saved.musicFilePath = "/m/caf\xE9.spc";
    saved.trackerPath =
        "/t/tr\xE4"
        "cker";
    // WriteSettings stores the raw bytes; the file's content is kept to compare after the save.
    QVERIFY(WriteSettings(SettingsFile(), saved));
    const std::string bytes = Slurp(SettingsFile());
    FrmMain& window = OpenShown();
    // The box shows U+FFFD where the lone byte stands.
    QCOMPARE(Text("txtSPCFile")->text(), QStringLiteral("/m/caf\uFFFD.spc"));
    QTest::keyClick(&window, Qt::Key_F5);
    QCOMPARE(consolePrograms_->started.size(), 1u);
    // The last argument carries the original bytes, not the box's text.
    QCOMPARE(consolePrograms_->started[0].arguments.back(), saved.musicFilePath);
    // A save with no edit writes the very same bytes back.
    Trigger("SaveSettings");
    QCOMPARE(Slurp(SettingsFile()), bytes);
    // A path handed in through OpenMusicFile keeps its raw bytes in the record too.
    window.OpenMusicFile("/m/na\xEFve.spc");
    QCOMPARE(window.CurrentSettings().musicFilePath, std::string("/m/na\xEFve.spc"));

    // An edit makes the box's text the path.
    QTest::keyClick(Text("txtSPCFile"), Qt::Key_Backspace);
    QCOMPARE(window.CurrentSettings().musicFilePath, std::string("/m/na\uFFFDve.sp"));
}

void FrmMainTest::musicFileFromTheCommandLineIsTakenAsAPick() {
    LaunchSettings saved;
    saved.mainPlayerPath = "/opt/pelmora";
    saved.musicFilePath = "/songs/saved.spc";
    QVERIFY(WriteSettings(SettingsFile(), saved));
    // The file's bytes before the window opens, to show that nothing writes it afterwards.
    const std::string before = testing_support::Slurp(SettingsFile());

    FrmMain& window = Open();
    // A path handed in from outside counts as a pick: it fills the box, recomposes the line and is
    // where the Load picker opens.
    window.OpenMusicFile("/songs/Some Song.spc");
    QCOMPARE(Text("txtSPCFile")->text(), QStringLiteral("/songs/Some Song.spc"));
    QCOMPARE(Shown(), QStringLiteral("/opt/pelmora -i -g  1 -u 100 -f 22050 -t 0:00 "
                                     "/songs/Some Song.spc"));
    Trigger("Load");
    QCOMPARE(files_->opened.back().path, std::string("/songs/Some Song.spc"));
    // Destroying the window saves nothing; the file keeps its earlier bytes.
    window_.reset();
    QCOMPARE(testing_support::Slurp(SettingsFile()), before);
}

void FrmMainTest::droppedFilesBecomePaths() {
    FrmMain& window = OpenShown();
    const QString file = folder_.filePath(QStringLiteral("my song.spc"));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file)});
    // Sends an enter and then a drop to the target, as a real drag does, and reports whether the
    // drop was accepted.
    const auto drop = [&mime](QWidget* target) {
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent dropped(QPointF(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        return dropped.isAccepted();
    };
    // A file dropped on the player box becomes its text and the head of the line.
    QVERIFY(drop(Text("txtSPCEXE")));
    QCOMPARE(Text("txtSPCEXE")->text(), file);
    QVERIFY(Shown().startsWith(file + QStringLiteral(" -i")));

    // Boxes that hold no path pass drops on to the window, which takes the music file.
    QVERIFY(!Text("txtFrequency")->acceptDrops());
    QVERIFY(drop(&window));
    QCOMPARE(Text("txtSPCFile")->text(), file);
    QVERIFY(Shown().endsWith(QStringLiteral(" ") + file));

    // A name that is no UTF-8 comes percent-encoded from the file manager and is kept byte
    // for byte, on every path box and on the window.
    mime.setUrls({QUrl::fromEncoded("file:///m/caf%E9%20b%25.spc")});
    const std::string latin1 = "/m/caf\xE9 b%.spc";
    QVERIFY(drop(Text("txtplayerfile")));
    QCOMPARE(window.CurrentSettings().trackerPath, latin1);
    QVERIFY(drop(Text("txtSPCEXE")));
    QCOMPARE(window.CurrentSettings().mainPlayerPath, latin1);
    QVERIFY(drop(&window));
    QCOMPARE(window.CurrentSettings().musicFilePath, latin1);
    // The box shows U+FFFD for the byte while the record keeps the byte itself.
    QCOMPARE(Text("txtSPCFile")->text(), QStringLiteral("/m/caf\uFFFD b%.spc"));
    // Adding the raw path as an executable lets F5 start it, so the launch shows the bytes
    // reaching both the program and its last argument.
    system_.executables.insert(latin1);
    QTest::keyClick(&window, Qt::Key_F5);
    QCOMPARE(consolePrograms_->started.size(), 1u);
    QCOMPARE(consolePrograms_->started[0].program, latin1);
    QCOMPARE(consolePrograms_->started[0].arguments.back(), latin1);

    // A folder or an archive of songs is a set, never the music file: dropped on the window or
    // on the music file's box, it opens the set window, and the window keeps its song.
    testing_support::Spit(folder_.filePath(QStringLiteral("set.bin")).toStdString(),
                          std::string("Rar!\x1a\x07\x00", 7));
    sets_.opened.clear();
    // The folder and the archive are each dropped on the window and on the music box: two OpenSet
    // calls, each carrying that one path, while the music path stays as it was.
    for (const QString& set : {folder_.path(), folder_.filePath(QStringLiteral("set.bin"))}) {
        mime.setUrls({QUrl::fromLocalFile(set)});
        QVERIFY(drop(&window));
        QVERIFY(drop(Text("txtSPCFile")));
        QCOMPARE(window.CurrentSettings().musicFilePath, latin1);
        const std::vector<std::string> named{set.toStdString()};
        QCOMPARE(sets_.opened, (std::vector<std::vector<std::string>>{named, named}));
        sets_.opened.clear();
    }
}

// ---- Pickers and About ----

void FrmMainTest::pickingAMusicFileFillsTheBoxAndTheLine() {
    OpenShown();
    // Queued answers are handed out one per picker, in order.
    files_->answers = {QStringLiteral("/songs/picked.spc")};
    Click("CmdLoadSPC");
    QCOMPARE(Text("txtSPCFile")->text(), QStringLiteral("/songs/picked.spc"));
    QVERIFY(Shown().endsWith(QStringLiteral(" /songs/picked.spc")));

    files_->answers = {QStringLiteral("/songs/menu.spc")};
    Trigger("Load");
    QCOMPARE(Text("txtSPCFile")->text(), QStringLiteral("/songs/menu.spc"));
    // The menu's picker opened on the previous pick, which the box then held.
    QCOMPARE(files_->opened.back().path, std::string("/songs/picked.spc"));
}

void FrmMainTest::cancelledPickersChangeNothing() {
    OpenShown();
    QTest::keyClicks(Text("txtSPCFile"), QStringLiteral("/typed.spc"));
    const QString line = Shown();
    Click("CmdLoadSPC");
    Click("CmdLOADEXE");
    Click("cmdPlayerBrowse");
    // With no answers, every picker is cancelled: the music picker opened on the typed path, and
    // no box and no line changed.
    QCOMPARE(files_->opened.size(), 3u);
    QCOMPARE(files_->opened[0].path, std::string("/typed.spc"));
    QCOMPARE(Text("txtSPCFile")->text(), QStringLiteral("/typed.spc"));
    QCOMPARE(Text("txtSPCEXE")->text(), QString());
    QCOMPARE(Text("txtplayerfile")->text(), QString());
    QCOMPARE(Shown(), line);
}

void FrmMainTest::trackerPickerLeavesTheLineAlone() {
    FrmMain& window = OpenShown();
    files_->answers = {QStringLiteral("/usr/bin/tracker")};
    Click("cmdPlayerBrowse");
    QCOMPARE(Text("txtplayerfile")->text(), QStringLiteral("/usr/bin/tracker"));
    QCOMPARE(window.CurrentSettings().trackerPath, std::string("/usr/bin/tracker"));
    QCOMPARE(Shown(), QStringLiteral("None"));
}

void FrmMainTest::dialogsKeepTitleFilterAndTheCurrentPath() {
    OpenShown();
    Click("CmdLoadSPC");
    Click("CmdLOADEXE");
    Click("cmdPlayerBrowse");
    QCOMPARE(files_->opened[0].title, QStringLiteral("Open SPC File"));
    // Filters are description|patterns pairs joined by bars, with the patterns inside a pair
    // separated by semicolons.
    QCOMPARE(files_->opened[0].filter,
             QStringLiteral("Open SPC Files|*.spc;*.sp1;*.sp2;*.sp3;*.sp4;*.sp5;*.sp6;*.sp7;*.sp8;"
                            "*.sp9;*.zst;*.zs1;*.zs2;*.zs3;*.zs4;*.zs5;*.zs6;*.zs7;*.zs8;*.zs9|SPC "
                            "Files|*.spc;*.sp1;*.sp2;*.sp3;*.sp4;*.sp5;*.sp6;*.sp7;*.sp8;*.sp9|"
                            "ZSNES Savestate Files|*.zst;*.zs1;*.zs2;*.zs3;*.zs4;*.zs5;*.zs6;*.zs7;"
                            "*.zs8;*.zs9|All Files (*.*)|*.*"));
    QCOMPARE(files_->opened[1].title, QStringLiteral("Select Pelmora Executable"));
    QCOMPARE(files_->opened[1].filter,
             QStringLiteral("Pelmora .EXE|pelmora.exe|Program Files|*.exe|All Files (*.*)|*.*"));
    QCOMPARE(files_->opened[2].title, QStringLiteral("Select Player/Tracker Executable"));
    QCOMPARE(files_->opened[2].filter, QStringLiteral("Program Files|*.exe|All Files (*.*)|*.*"));
}

void FrmMainTest::aboutBoxShowsTitleAndVersion() {
    OpenShown();
    Trigger("AboutMenu");
    QCOMPARE(messages_->shown.size(), 1u);
    QCOMPARE(messages_->shown[0].title, QStringLiteral("About Pelmora Loader"));
    // The text splits at CR LF into four lines: the version line, an empty line and two non-empty
    // lines, with no line break at the end.
    const QStringList lines = messages_->shown[0].text.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QStringLiteral("Pelmora Loader v 1.0.1"));
    QCOMPARE(lines[1], QString());
    QVERIFY(!lines[2].isEmpty() && !lines[3].isEmpty());
    QVERIFY(!messages_->shown[0].text.endsWith(QLatin1Char('\n')));
}

void FrmMainTest::everyFocusableControlHasItsOwnAccessibleName() {
    Open();
    QStringList names;
    for (QWidget* control : window_->findChildren<QWidget*>()) {
        // Labels and controls that take no focus are skipped; the rest must number 30, each with a
        // non-empty name that no other control shares.
        if (control->focusPolicy() == Qt::NoFocus || qobject_cast<QLabel*>(control) != nullptr) {
            continue;
        }
        names << QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
    }
    QCOMPARE(names.size(), 30);  // the three GUI options among them
    QVERIFY(!names.contains(QString()));
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    const std::pair<const char*, const char*> named[] = {
        {"txtSPCFile", "SPC file"},
        {"txtSPCEXE", "Pelmora location"},
        {"txtplayerfile", "Player/Tracker location"},
        {"txtUpdateRate", "Update rate"},
        {"txtTimeLimMinutes", "Time limit, minutes"},
        {"txtTimeLimSeconds", "Time limit, seconds"},
        {"txtFrequency", "Frequency (Hz)"},
        {"ChkChAll", "All voices"},
        {"ChkCh(0)", "Voice 1"},
        {"ChkCh(7)", "Voice 8"},
        {"OptGUI(2)", "Text Mode GUI"},
    };
    for (const auto& [control, name] : named) {
        QAccessibleInterface* accessible =
            QAccessible::queryAccessibleInterface(Find<QWidget>(control));
        QCOMPARE(accessible->text(QAccessible::Name), QString::fromUtf8(name));
    }
    // Accessible names can differ from captions: the fifth voice is still drawn as "5".
    QCOMPARE(Voice(4)->text(), QStringLiteral("5"));  // still drawn with its caption
}

// ---- Launching ----

void FrmMainTest::runWithBothPathsStartsTheShownLine() {
    FrmMain& window = OpenShown();
    Text("txtSPCEXE")->setText(QStringLiteral("/opt/My Player/pelmora"));
    Text("txtSPCFile")->setText(QStringLiteral("/songs/a b; $x.spc"));
    // The button and F5 each start Pelmora once, both times with exactly the command the module
    // builds; the tracker's starter stays unused.
    Click("CmdRun");
    QTest::keyClick(&window, Qt::Key_F5);
    QVERIFY(messages_->shown.empty());
    QCOMPARE(consolePrograms_->started.size(), 2u);
    const LaunchCommand expected =
        PelmoraLoaderModule::BuildLaunchCommand(window.CurrentSettings());
    QVERIFY(consolePrograms_->started[0] == expected);
    QVERIFY(consolePrograms_->started[1] == expected);
    // The music path with blanks, a semicolon and a dollar sign arrives unchanged as one whole
    // last argument.
    QCOMPARE(consolePrograms_->started[0].arguments.back(), std::string("/songs/a b; $x.spc"));
    QVERIFY(programs_->started.empty());
}

void FrmMainTest::runAsksForPlayerThenMusicInOrder() {
    OpenShown();
    // The player picker answers /opt/pelmora and the music picker gets an empty string, which
    // leaves the music path empty.
    files_->answers = {QStringLiteral("/opt/pelmora"), QString()};
    Click("CmdRun");
    const QStringList expected{QStringLiteral("message: You need to locate Pelmora to run it!"),
                               QStringLiteral("picker: Select Pelmora Executable"),
                               QStringLiteral("message: No SPC file selected!"),
                               QStringLiteral("picker: Open SPC File")};
    // Each missing path brings its message and then its picker, the player before the music, all
    // in the one shared log.
    QCOMPARE(log_, expected);
    QCOMPARE(Text("txtSPCEXE")->text(), QStringLiteral("/opt/pelmora"));
    QCOMPARE(Shown(), QStringLiteral("/opt/pelmora -i -g  1 -u 100 -f 22050 -t 0:00 "));
    // Pelmora still starts once, with the picked player.
    QCOMPARE(consolePrograms_->started.size(), 1u);
    QCOMPARE(consolePrograms_->started[0].program, std::string("/opt/pelmora"));
    for (const QString& title : {QStringLiteral("Doh!")}) {
        QCOMPARE(messages_->shown[0].title, title);
        QCOMPARE(messages_->shown[1].title, title);
    }
}

void FrmMainTest::playerNotFoundIsReportedAndValuesStay() {
    FrmMain& window = OpenShown();
    Text("txtSPCEXE")->setText(QStringLiteral("/nowhere/pelmora"));
    Text("txtSPCFile")->setText(QStringLiteral("/songs/a.spc"));
    const LaunchSettings before = window.CurrentSettings();
    const QString line = Shown();
    // /nowhere/pelmora is not among the fake system's executables, so F5 starts nothing and
    // reports it, and the record and the line stay as they were.
    QTest::keyClick(&window, Qt::Key_F5);
    QVERIFY(consolePrograms_->started.empty());
    QCOMPARE(messages_->shown.size(), 1u);
    QCOMPARE(messages_->shown[0].title, QStringLiteral("Doh!"));
    QCOMPARE(messages_->shown[0].text,
             QStringLiteral("Pelmora/SPC file not found or incorrect executable!"));
    QCOMPARE(window.CurrentSettings(), before);
    QCOMPARE(Shown(), line);
    QVERIFY(window.isVisible());
}

void FrmMainTest::trackerButtonAndMenuBothStartTheTracker() {
    FrmMain& window = OpenShown();
    files_->answers = {QStringLiteral("/usr/bin/tracker")};
    // With no tracker path, the button first tells the user, then opens the picker, whose answer
    // fills the path before the tracker starts.
    Click("CmdRunPlayer");
    QCOMPARE(log_.first(), QStringLiteral("message: You to select the player/tracker executable!"));
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    // The button and Ctrl+R each start the tracker with no arguments; Pelmora's starter stays
    // unused and the line is left alone.
    QCOMPARE(programs_->started.size(), 2u);
    QVERIFY(consolePrograms_->started.empty());
    for (const LaunchCommand& started : programs_->started) {
        QCOMPARE(started.program, std::string("/usr/bin/tracker"));
        QVERIFY(started.arguments.empty());
    }
    QCOMPARE(Shown(), QStringLiteral("None"));

    // A starter that reports NotFound makes the menu entry show the tracker's own message.
    programs_->result = StartResult::NotFound;
    Trigger("Player");
    QCOMPARE(messages_->shown.back().text,
             QStringLiteral("Player/Tracker not found or incorrect executable!"));
}

void FrmMainTest::shortcutsWorkWhereverTheFocusIs() {
    FrmMain& window = OpenShown();
    Text("txtSPCEXE")->setText(QStringLiteral("/opt/pelmora"));
    Text("txtSPCFile")->setText(QStringLiteral("/songs/a.spc"));
    QLineEdit* minutes = Text("txtTimeLimMinutes");
    minutes->setFocus();
    QTest::keyClick(minutes, Qt::Key_F5);
    QTest::keyClick(minutes, Qt::Key_R, Qt::AltModifier);
    QTest::keyClick(Check("ChkMono"), Qt::Key_R, Qt::AltModifier);
    // F5 and Alt+R from a line edit and Alt+R from a check box each start Pelmora: three starts.
    QCOMPARE(consolePrograms_->started.size(), 3u);

    files_->answers = {QStringLiteral("/songs/b.spc")};
    // Ctrl+L from the minutes box opens the music picker, and its answer fills the box.
    QTest::keyClick(minutes, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(Text("txtSPCFile")->text(), QStringLiteral("/songs/b.spc"));

    // Ctrl+S from the same box saves and leaves the window open.
    QTest::keyClick(minutes, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(std::filesystem::exists(SettingsFile()));
    QVERIFY(window.isVisible());
}

// ---- Loading without the window ----

void FrmMainTest::windowHoldsWhatAStartWithoutItLoads_data() {
    QTest::addColumn<QByteArray>("file");
    // Joins the items into file content with CR LF after each one.
    const auto lines = [](std::initializer_list<const char*> items) {
        QByteArray text;
        for (const char* item : items) {
            text += QByteArray(item) + "\r\n";
        }
        return text;
    };
    QTest::newRow("none") << QByteArray();
    QTest::newRow("all stops early") << lines({"/p", "/s", "/t", " 2 ", " 2 ", " 1 ", " 0 "});
    QTest::newRow("cut and clamped")
        << lines({"/p", "\"/s,1\"", "", " 0 ", " 1 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ",
                  " 0 ", " 0 ", "7", "", "4410000", "1e3", " 1  2  0  0 "});
    QTest::newRow("rate below zero") << lines({"", "", "", " 1 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ",
                                               " 0 ", " 0 ", " 0 ", " 0 ", "", "", "", "-.5"});
}

// One set of load rules: the window holds exactly the record that --play loads and plays.
void FrmMainTest::windowHoldsWhatAStartWithoutItLoads() {
    QFETCH(QByteArray, file);
    Spit(SettingsFile(), file.toStdString());
    const FrmMain& window = Open();
    // The window's record must equal what the loader gets from the same bytes, and the label shows
    // "None" exactly when the loader read no items.
    QCOMPARE(window.CurrentSettings(), LoadSettings(SettingsFile()).settings);
    QCOMPARE(Shown() == QStringLiteral("None"), LoadSettings(SettingsFile()).itemsRead == 0);
}

// ---- Saving and ending ----

void FrmMainTest::saveWritesTheCanonicalBytes() {
    OpenShown();
    Click("CmdSave");
    // A save of the defaults writes the formatter's bytes for a default record, 86 of them.
    QCOMPARE(Slurp(SettingsFile()), FormatSettings(LaunchSettings{}));
    QCOMPARE(Slurp(SettingsFile()).size(), 86u);

    // All checks every voice, and the path carries a comma and non-ASCII text; the file must hold
    // the formatter's bytes for that record, with no message shown.
    QTest::mouseClick(Check("ChkChAll"), Qt::LeftButton);
    Text("txtSPCFile")->insert(QStringLiteral("/home/zoë/a,b.spc"));
    Trigger("SaveSettings");
    LaunchSettings expected;
    expected.allVoicesOff = CheckState::Checked;
    expected.voiceOff.fill(CheckState::Checked);
    expected.musicFilePath = "/home/zoë/a,b.spc";
    QCOMPARE(Slurp(SettingsFile()), FormatSettings(expected));
    QVERIFY(messages_->shown.empty());
}

void FrmMainTest::quitExitAndCloseLeaveTheFileUntouched() {
    // Content that is no settings record, so any write would show.
    Spit(SettingsFile(), "kept\r\n");
    for (const char* how : {"CmdQuit", "exit", "close", "Ctrl+Q"}) {
        // A new window for each way of closing; Open destroys the previous one.
        FrmMain& window = OpenShown();
        QTest::keyClicks(Text("txtSPCFile"), QStringLiteral("/changed.spc"));
        const QString way = QString::fromLatin1(how);
        if (way == QStringLiteral("CmdQuit")) {
            Click("CmdQuit");
        } else if (way == QStringLiteral("exit")) {
            Trigger("exit");
        } else if (way == QStringLiteral("close")) {
            window.close();
        } else {
            // Ctrl+Q is sent to the music box, to show that Exit works from there.
            QTest::keyClick(Text("txtSPCFile"), Qt::Key_Q, Qt::ControlModifier);
        }
        // Each way closes the window without saving the typed change.
        QVERIFY2(!window.isVisible(), how);
        QCOMPARE(Slurp(SettingsFile()), std::string("kept\r\n"));
    }
}

// Ctrl+X cuts what is selected in a box, as in every text box, and is "Save and Exit"
// wherever nothing is.
void FrmMainTest::saveAndExitSavesThenCloses() {
    FrmMain& window = OpenShown();
    QLineEdit* music = Text("txtSPCFile");
    music->setFocus();
    QTest::keyClicks(music, QStringLiteral("/songs/x.spc.bak"));
    // Selects the last four characters, ".bak", starting at position 12.
    music->setSelection(12, 4);
    QTest::keyClick(music, Qt::Key_X, Qt::ControlModifier);
    QVERIFY(window.isVisible());
    QCOMPARE(music->text(), QStringLiteral("/songs/x.spc"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral(".bak"));
    // The cut only edited the box; nothing was saved.
    QVERIFY(!std::filesystem::exists(SettingsFile()));

    QTest::keyClick(music, Qt::Key_X, Qt::ControlModifier);  // nothing selected: save and exit
    QVERIFY(!window.isVisible());
    QCOMPARE(music->text(), QStringLiteral("/songs/x.spc"));
    const LoadedSettings read = LoadSettings(SettingsFile());
    // The saved file is complete: the loader reads every item.
    QCOMPARE(read.itemsRead, kSettingsItemCount);
    QCOMPARE(read.settings.musicFilePath, std::string("/songs/x.spc"));
}

void FrmMainTest::failedSaveSaysSoAndKeepsTheWindowOpen() {
    // A folder in place of the file: it cannot be read, and every save fails, whoever runs
    // the test.
    std::filesystem::create_directory(SettingsFile());
    const QString path = QString::fromStdString(SettingsFile().string());
    FrmMain& window = OpenShown();
    // QTRY_COMPARE processes events until the start-up message arrives, so the message may come
    // after construction returns.
    QTRY_COMPARE(messages_->shown.size(), 1u);
    QCOMPARE(messages_->shown[0].title, QStringLiteral("Doh!"));
    // The start-up box says the save cannot replace it either, before the user tries.
    QCOMPARE(messages_->shown[0].text,
             QStringLiteral("The settings file %1 could not be read (Is a directory), and saving "
                            "cannot replace it (Is a directory). The window shows the defaults.")
                 .arg(path));
    // Ctrl+X with nothing selected tries to save and exit; the save fails, so the window stays
    // open and a second message follows.
    QTest::keyClick(&window, Qt::Key_X, Qt::ControlModifier);
    QVERIFY(window.isVisible());
    QCOMPARE(messages_->shown.size(), 2u);
    QCOMPARE(messages_->shown[1].title, QStringLiteral("Doh!"));
    QCOMPARE(messages_->shown[1].text,
             QStringLiteral("The settings could not be saved to %1 (Is a directory). The "
                            "previous settings file, if any, is unchanged.")
                 .arg(path));
    // The Save button fails the same way and shows a third message.
    Click("CmdSave");
    QCOMPARE(messages_->shown.size(), 3u);
    QVERIFY(std::filesystem::is_directory(SettingsFile()));
    // Removing the folder matters: init removes the settings path with QFile::remove, which does
    // not remove a directory.
    std::filesystem::remove(SettingsFile());
}

void FrmMainTest::valueTheFileCannotKeepIsRefusedNamingItsBox_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("told");
    // Each row puts a value the file format cannot hold into one box and gives the phrase the
    // message must use to name that box and the problem.
    QTest::newRow("line break") << QStringLiteral("txtSPCFile") << QStringLiteral("/a\nb.spc")
                                << QStringLiteral("\"SPC file\" holds a line break");
    QTest::newRow("leading quote")
        << QStringLiteral("txtplayerfile") << QStringLiteral("\"/opt/it")
        << QStringLiteral("\"Player/Tracker location\" begins with a double quote");
    QTest::newRow("quote and comma")
        << QStringLiteral("txtTimeLimSeconds") << QStringLiteral("1,\"2")
        << QStringLiteral(
               "\"Time limit, seconds\" holds a double quote as well as a comma or "
               "leading blanks");
    // kMostValueBytes plus one single-byte characters, one more than the limit the message states.
    QTest::newRow("too long") << QStringLiteral("txtSPCEXE")
                              << QString(static_cast<qsizetype>(kMostValueBytes) + 1,
                                         QLatin1Char('p'))
                              << QStringLiteral("\"Pelmora location\" is longer than 65536 bytes");
}

// Nothing is written, the old file stays byte for byte, and "Save and Exit" stays open.
void FrmMainTest::valueTheFileCannotKeepIsRefusedNamingItsBox() {
    QFETCH(QString, box);
    QFETCH(QString, value);
    QFETCH(QString, told);
    const std::string old = FormatSettings(LaunchSettings{});
    Spit(SettingsFile(), old);
    FrmMain& window = OpenShown();
    // Set directly, so the value skips every typing limit.
    Text(box.toLatin1().constData())->setText(value);
    // Save and Exit refuses the value: the window stays open, the file keeps the default bytes
    // written before, and one message names the box.
    Trigger("saveandquit");
    QVERIFY(window.isVisible());
    QCOMPARE(Slurp(SettingsFile()), old);
    QCOMPARE(messages_->shown.size(), 1u);
    QCOMPARE(messages_->shown[0].title, QStringLiteral("Doh!"));
    QCOMPARE(messages_->shown[0].text,
             QStringLiteral("The settings were not saved: the value in %1, which the settings "
                            "file cannot keep. The previous settings file, if any, is unchanged.")
                 .arg(told));
}

}  // namespace pelmora

QTEST_MAIN(pelmora::FrmMainTest)
#include "FrmMainTest.moc"
