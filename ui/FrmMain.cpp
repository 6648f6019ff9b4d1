#include "ui/FrmMain.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcutEvent>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>
#include <variant>

#include "core/PelmoraLoaderModule.h"
#include "core/UpdateRate.h"
#include "soundtrack/Archives.h"
#include "ui/AboutBox.h"
#include "ui/FormControls.h"
#include "ui/resources/pelmora-16.xpm"
#include "ui/resources/pelmora-32.xpm"

namespace pelmora {
namespace {

constexpr int kTwipsPerPixel = 15;  // at 96 dots per inch

// A control's place and size, given in twips, in pixels.
constexpr QRect FromTwips(int left, int top, int width, int height) {
    return {left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel,
            height / kTwipsPerPixel};
}

// Names a control, places it and gives it its tooltip.
template <class Control>
Control* Placed(Control* control, const char* name, const QRect& place,
                const char* tooltip = nullptr) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(place);
    if (tooltip != nullptr) {
        control->setToolTip(QString::fromUtf8(tooltip));
    }
    return control;
}

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

CheckState FromQt(Qt::CheckState state) {
    switch (state) {
        case Qt::Checked:
            return CheckState::Checked;
        case Qt::PartiallyChecked:
            return CheckState::Grayed;
        case Qt::Unchecked:
            break;
    }
    return CheckState::Unchecked;
}

Qt::CheckState ToQt(CheckState state) {
    switch (state) {
        case CheckState::Checked:
            return Qt::Checked;
        case CheckState::Grayed:
            return Qt::PartiallyChecked;
        case CheckState::Unchecked:
            break;
    }
    return Qt::Unchecked;
}

// The label shows three lines of at most about 160 of the narrowest glyphs, so nothing past
// the first 4096 bytes can ever be seen; leaving the rest out keeps a line of megabytes from
// stalling every keystroke in the label's word wrapping.
QString ShownCommandLine(const std::string& line) {
    constexpr std::size_t kMostVisible = 4096;
    return Text(line.size() <= kMostVisible ? line : line.substr(0, kMostVisible));
}

const char* const kSpcFilter =
    "Open SPC Files|*.spc;*.sp1;*.sp2;*.sp3;*.sp4;*.sp5;*.sp6;*.sp7;*.sp8;*.sp9;*.zst;*.zs1;"
    "*.zs2;*.zs3;*.zs4;*.zs5;*.zs6;*.zs7;*.zs8;*.zs9|SPC Files|*.spc;*.sp1;*.sp2;*.sp3;*.sp4;"
    "*.sp5;*.sp6;*.sp7;*.sp8;*.sp9|ZSNES Savestate Files|*.zst;*.zs1;*.zs2;*.zs3;*.zs4;*.zs5;"
    "*.zs6;*.zs7;*.zs8;*.zs9|All Files (*.*)|*.*";
const char* const kPelmoraFilter =
    "Pelmora .EXE|pelmora.exe|Program Files|*.exe|All Files (*.*)|*.*";
const char* const kPlayerFilter = "Program Files|*.exe|All Files (*.*)|*.*";

}  // namespace

QFont DialogFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                      QStringLiteral("Arial"), QStringLiteral("Nimbus Sans"),
                      QStringLiteral("Helvetica")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

FrmMain::FrmMain(const FrmMainServices& services, QWidget* parent)
    : QMainWindow(parent), services_(services) {
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    setFont(DialogFont());
    setAcceptDrops(true);
    SPCFile.title = QStringLiteral("Open SPC File");
    PelmoraEXE.title = QStringLiteral("Select Pelmora Executable");
    playerfile.title = QStringLiteral("Select Player/Tracker Executable");

    CreateMenus();
    CreateControls();
    UseDialogStyle();
    SetTabOrder();
    SetFixedSizeCentredWithIcon();
    BindFields();
    ConnectHandlers();
    Form_Load();
    // The command line becomes selectable when the pointer first reaches it (eventFilter).
    lblCmdLine->installEventFilter(this);
    CmdLoadSPC->setFocus();
}

void FrmMain::CreateMenus() {
    const auto entry = [this](QMenu* menu, const char* name, const char* caption,
                              const QKeySequence& shortcut) {
        QAction* action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(shortcut);
        return action;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File"));
    Load = entry(file, "Load", "&Load SPC File", QKeySequence(Qt::CTRL | Qt::Key_L));
    SaveSettings =
        entry(file, "SaveSettings", "&Save Settings", QKeySequence(Qt::CTRL | Qt::Key_S));
    saveandquit = entry(file, "saveandquit", "Save and &Exit", QKeySequence(Qt::CTRL | Qt::Key_X));
    exit = entry(file, "exit", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* run = menuBar()->addMenu(QStringLiteral("&Run"));
    run->setObjectName(QStringLiteral("Run"));
    RunPelmora = entry(run, "RunPelmora", "&Pelmora", QKeySequence(Qt::Key_F5));
    Player = entry(run, "Player", "&Player/Tracker", QKeySequence(Qt::CTRL | Qt::Key_R));

    AboutMenu = menuBar()->addAction(QStringLiteral("&About"));
    AboutMenu->setObjectName(QStringLiteral("AboutMenu"));
}

void FrmMain::CreateControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(408, 291);
    setCentralWidget(client);

    CmdLoadSPC = Placed(new QPushButton(QStringLiteral("&Load SPC File"), client), "CmdLoadSPC",
                        FromTwips(120, 0, 1215, 255), "Click here to browse for a SPC file");
    txtSPCFile = Placed(new FormLineEdit(client, true), "txtSPCFile", FromTwips(1440, 0, 2415, 285),
                        "This is the location of the SPC File to play");
    // Each box, which has no caption of its own, is named for a screen reader by what it holds.
    txtSPCFile->setAccessibleName(QStringLiteral("SPC file"));
    CmdRun = Placed(new QPushButton(QStringLiteral("&Run Pelmora!"), client), "CmdRun",
                    FromTwips(3960, 0, 1335, 255), "Click here to run Pelmora");
    CmdQuit = Placed(new QPushButton(QStringLiteral("&Quit"), client), "CmdQuit",
                     FromTwips(5400, 0, 615, 255), "Click here to quit");
    CmdLOADEXE =
        Placed(new QPushButton(QStringLiteral("&Browse for Pelmora"), client), "CmdLOADEXE",
               FromTwips(120, 360, 1695, 255), "Click here to browse for the Pelmora.exe file");
    txtSPCEXE = Placed(new FormLineEdit(client, true), "txtSPCEXE", FromTwips(1920, 360, 4095, 285),
                       "This is the location of the Pelmora.exe file");
    txtSPCEXE->setAccessibleName(QStringLiteral("Pelmora location"));

    CreateGuiOptions(client);
    CreateSoundOptions(client);
    CreateGeneralOptions(client);
    CreateDisabledVoices(client);

    lblCmdLine =
        Placed(new QLabel(QStringLiteral("None"), client), "lblCmdLine",
               FromTwips(120, 3000, 5895, 615), "This is the DOS command-line for the program");
    lblCmdLine->setTextFormat(Qt::PlainText);
    lblCmdLine->setWordWrap(true);
    lblCmdLine->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Placed(new QLabel(QStringLiteral("Player/Tracker Location:"), client), "Label1",
           FromTwips(120, 3720, 1770, 195));
    txtplayerfile = Placed(new FormLineEdit(client, true), "txtplayerfile",
                           FromTwips(1920, 3720, 4095, 285), "Enter your .IT player/tracker here");
    txtplayerfile->setAccessibleName(QStringLiteral("Player/Tracker location"));
    cmdPlayerBrowse = Placed(new QPushButton(QStringLiteral("Browse for Player/Tracker"), client),
                             "cmdPlayerBrowse", FromTwips(120, 4080, 2055, 255),
                             "Click here to browse for the tracker/player");
    CmdRunPlayer =
        Placed(new QPushButton(QStringLiteral("Run Player/Tracker"), client), "CmdRunPlayer",
               FromTwips(2280, 4080, 1935, 255), "Click here to run the tracker/player");
    CmdSave = Placed(new QPushButton(QStringLiteral("Save Settings"), client), "CmdSave",
                     FromTwips(4320, 4080, 1695, 255), "Click here to save all current settings");
    for (QPushButton* button : client->findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
    }
}

void FrmMain::CreateGuiOptions(QWidget* client) {
    auto* frame = Placed(new QGroupBox(QStringLiteral("GUI Options"), client), "FraGUIOptions",
                         FromTwips(120, 720, 1335, 1455), "Click which GUI Option you would like");
    const char* const captions[] = {"No GUI", "Gui", "Text Mode GUI"};
    const QRect places[] = {FromTwips(120, 360, 1095, 255), FromTwips(120, 600, 1095, 375),
                            FromTwips(120, 960, 1095, 375)};
    for (std::size_t i = 0; i < OptGUI.size(); ++i) {
        const QString name = QStringLiteral("OptGUI(%1)").arg(i);
        OptGUI[i] = Placed(new WrappingRadioButton(QString::fromLatin1(captions[i]), frame),
                           name.toLatin1().constData(), places[i]);
    }
    OptGUI[1]->setChecked(true);
    KeepTabStopOnChosenGuiOption();
}

void FrmMain::CreateSoundOptions(QWidget* client) {
    // The frame only draws a border; the boxes belong to the window and lie above it.
    Placed(new QGroupBox(QStringLiteral("Sounds Options"), client), "FraSoundOptions",
           FromTwips(1560, 720, 2295, 1455));
    chk8bit = Placed(new TwoStateCheckBox(QStringLiteral("8-Bit Output"), client), "chk8bit",
                     FromTwips(1680, 1080, 1215, 195), "Click to toggle 8-bit output");
    ChkMono = Placed(new TwoStateCheckBox(QStringLiteral("Mono Sound"), client), "ChkMono",
                     FromTwips(1680, 1320, 1215, 195), "Click to toggle Mono sound");
    ChkSwapStereo = Placed(new TwoStateCheckBox(QStringLiteral("Swap Stereo Channels"), client),
                           "ChkSwapStereo", FromTwips(1680, 1560, 2055, 255),
                           "Click to toggle swap stereo channels");
    ChkIT = Placed(new TwoStateCheckBox(QStringLiteral("Enable .IT Dumping"), client), "ChkIT",
                   FromTwips(1680, 1800, 1815, 255),
                   "Click to toggle whether it writes the SPC to an .IT file or not");
    ChkIT->setCheckState(Qt::Checked);
}

void FrmMain::CreateGeneralOptions(QWidget* client) {
    auto* frame = Placed(new QGroupBox(QStringLiteral("General Options"), client), "FraGeneral",
                         FromTwips(3960, 720, 2055, 1455));
    Placed(new QLabel(QStringLiteral("Update Rate:"), frame), "lblUpdate",
           FromTwips(120, 360, 975, 195))
        ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Placed(new QLabel(QStringLiteral("Time Limit:"), frame), "lblTimeLimit",
           FromTwips(120, 720, 855, 255))
        ->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Placed(new QLabel(QStringLiteral(":"), frame), "lblColon", FromTwips(1320, 720, 135, 255))
        ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Placed(new QLabel(QStringLiteral("Frequency:"), frame), "lblFrequency",
           FromTwips(120, 1080, 855, 255))
        ->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    txtFrequency = Placed(new FormLineEdit(frame), "txtFrequency", FromTwips(960, 1080, 615, 285),
                          "Enter the Frequency to play at");
    txtFrequency->setAccessibleName(QStringLiteral("Frequency (Hz)"));
    txtFrequency->setMaxLength(static_cast<int>(kFrequencyLength));
    txtFrequency->setText(QStringLiteral("22050"));
    Placed(new QLabel(QStringLiteral("Hz"), frame), "lblHz", FromTwips(1680, 1080, 255, 255))
        ->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // These boxes belong to the window and lie above the frame, on their labels' rows.
    txtUpdateRate = Placed(new FormLineEdit(client), "txtUpdateRate",
                           FromTwips(5160, 1080, 735, 285), "Enter the update rate");
    txtUpdateRate->setAccessibleName(QStringLiteral("Update rate"));
    txtUpdateRate->setMaxLength(static_cast<int>(kUpdateRateLength));
    txtUpdateRate->setAlignment(Qt::AlignCenter);
    txtUpdateRate->setText(QStringLiteral("100"));
    txtTimeLimMinutes =
        Placed(new FormLineEdit(client), "txtTimeLimMinutes", FromTwips(4920, 1440, 375, 285),
               "Enter the time to limit how long a song will play for");
    txtTimeLimMinutes->setAccessibleName(QStringLiteral("Time limit, minutes"));
    txtTimeLimSeconds =
        Placed(new FormLineEdit(client), "txtTimeLimSeconds", FromTwips(5400, 1440, 495, 285),
               "Enter the time to limit how long a song will play for");
    txtTimeLimSeconds->setAccessibleName(QStringLiteral("Time limit, seconds"));
}

void FrmMain::CreateDisabledVoices(QWidget* client) {
    auto* frame = Placed(new QGroupBox(QStringLiteral("Disabled Voices"), client), "FraChannelsOff",
                         FromTwips(120, 2280, 5895, 615), "Click to toggle voices");
    ChkChAll = Placed(new TwoStateCheckBox(QStringLiteral("All"), frame), "ChkChAll",
                      FromTwips(120, 240, 615, 255));
    ChkChAll->setAccessibleName(QStringLiteral("All voices"));
    Placed(new QLabel(QStringLiteral("Individual Voices:"), frame), "lblindivvoices",
           FromTwips(720, 240, 1335, 255))
        ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    for (std::size_t i = 0; i < ChkCh.size(); ++i) {
        const QString name = QStringLiteral("ChkCh(%1)").arg(i);
        ChkCh[i] =
            Placed(new TwoStateCheckBox(QString::number(i + 1), frame), name.toLatin1().constData(),
                   FromTwips(2040 + 480 * static_cast<int>(i), 240, 375, 195));
        // Drawn as the bare digit, heard as the voice it switches off.
        ChkCh[i]->setAccessibleName(QStringLiteral("Voice %1").arg(i + 1));
    }
}

// The places and sizes are those of a classic Windows dialog: 13-pixel check indicators and
// frame captions set into the border. Qt's Windows style draws exactly these on every
// desktop, with the desktop's own colours, where other styles would clip the indicators.
void FrmMain::UseDialogStyle() {
    QStyle* dialogStyle = QStyleFactory::create(QStringLiteral("Windows"));
    if (dialogStyle == nullptr) {
        return;
    }
    dialogStyle->setParent(this);
    setStyle(dialogStyle);
    for (QWidget* child : findChildren<QWidget*>()) {
        child->setStyle(dialogStyle);
    }
}

// Tab follows the tab indexes 0 to 41; labels and frames hold indexes but take no focus.
void FrmMain::SetTabOrder() {
    const std::initializer_list<QWidget*> order = {
        CmdLoadSPC,        txtSPCFile,        chk8bit,   ChkMono,      ChkIT,
        ChkSwapStereo,     OptGUI[2],         CmdQuit,   CmdRun,       txtUpdateRate,
        txtTimeLimMinutes, txtTimeLimSeconds, ChkCh[0],  ChkCh[1],     ChkCh[2],
        ChkCh[3],          ChkCh[4],          ChkCh[5],  ChkCh[6],     ChkCh[7],
        txtFrequency,      CmdLOADEXE,        txtSPCEXE, OptGUI[0],    OptGUI[1],
        cmdPlayerBrowse,   txtplayerfile,     CmdSave,   CmdRunPlayer, ChkChAll};
    QWidget* previous = nullptr;
    for (QWidget* widget : order) {
        if (previous != nullptr) {
            QWidget::setTabOrder(previous, widget);
        }
        previous = widget;
    }
}

void FrmMain::SetFixedSizeCentredWithIcon() {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    layout()->activate();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        screen->availableGeometry()));
    }
    // Pictures of 16 colours compiled in as XPM: no image file to read, no image-format
    // plugins to probe before the window can show.
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(QImage(kPelmoraIcon16)));
    icon.addPixmap(QPixmap::fromImage(QImage(kPelmoraIcon32)));
    setWindowIcon(icon);
}

// Every text and check-box field of the record, with its control. Its twin is the settings'
// item table (SettingsItemFields), which names the same fields; loading a complete file goes
// through each of them, as FrmMainTest's loads do.
void FrmMain::BindFields() {
    textFields_ = {{
        {&LaunchSettings::mainPlayerPath, txtSPCEXE, &PelmoraEXE},
        {&LaunchSettings::musicFilePath, txtSPCFile, &SPCFile},
        {&LaunchSettings::trackerPath, txtplayerfile, &playerfile},
        {&LaunchSettings::timeLimitMinutes, txtTimeLimMinutes, nullptr},
        {&LaunchSettings::timeLimitSeconds, txtTimeLimSeconds, nullptr},
        {&LaunchSettings::frequency, txtFrequency, nullptr},
        {&LaunchSettings::updateRate, txtUpdateRate, nullptr},
    }};
    checkFields_ = {{
        {&LaunchSettings::allVoicesOff, ChkChAll},
        {&LaunchSettings::mono, ChkMono},
        {&LaunchSettings::swapStereo, ChkSwapStereo},
        {&LaunchSettings::eightBit, chk8bit},
        {&LaunchSettings::itDump, ChkIT},
    }};
}

const FrmMain::TextField& FrmMain::Holding(std::string LaunchSettings::*field) const {
    return *std::find_if(textFields_.begin(), textFields_.end(),
                         [field](const TextField& text) { return text.field == field; });
}

TwoStateCheckBox* FrmMain::Holding(CheckState LaunchSettings::*field) const {
    return std::find_if(checkFields_.begin(), checkFields_.end(),
                        [field](const CheckField& check) { return check.field == field; })
        ->box;
}

// Every connection of the window, in one place.
void FrmMain::ConnectHandlers() {
    for (TwoStateCheckBox* option : {chk8bit, ChkMono, ChkSwapStereo, ChkIT}) {
        connect(option, &QCheckBox::stateChanged, this, &FrmMain::Recompose);
    }
    for (TwoStateCheckBox* voice : ChkCh) {
        connect(voice, &QCheckBox::stateChanged, this, &FrmMain::Recompose);
    }
    connect(ChkChAll, &QCheckBox::stateChanged, this, &FrmMain::ChkChAll_Click);
    for (WrappingRadioButton* option : OptGUI) {
        connect(option, &QRadioButton::toggled, this, [this](bool chosen) {
            if (chosen) {
                KeepTabStopOnChosenGuiOption();
                Recompose();
            }
        });
    }

    connect(txtSPCEXE, &QLineEdit::textChanged, this,
            [this](const QString& text) { PathChanged(PelmoraEXE, text, true); });
    connect(txtSPCFile, &QLineEdit::textChanged, this,
            [this](const QString& text) { PathChanged(SPCFile, text, true); });
    connect(txtplayerfile, &QLineEdit::textChanged, this,
            [this](const QString& text) { PathChanged(playerfile, text, false); });
    // A file dropped on a path box is taken as a pick in its dialog would be; on the music
    // file's box a folder or an archive of songs opens the set window instead.
    for (const TextField& text : textFields_) {
        if (text.dialog != nullptr) {
            connect(text.box, &FormLineEdit::FileDropped, this,
                    [this, text](const std::string& path) {
                        if (text.dialog != &SPCFile ||
                            WhatTheWindowMakesOf(path) == WindowFile::Taken) {
                            Take(*text.dialog, text.box, path);
                            Recompose();
                        } else if (services_.sets != nullptr) {
                            services_.sets->OpenSet({path});
                        }
                    });
        }
    }
    for (FormLineEdit* text : {txtFrequency, txtTimeLimMinutes, txtTimeLimSeconds}) {
        connect(text, &QLineEdit::textChanged, this, &FrmMain::Recompose);
    }
    connect(txtUpdateRate, &QLineEdit::textChanged, this, &FrmMain::txtUpdateRate_Change);

    connect(CmdSave, &QPushButton::clicked, this, &FrmMain::SaveSettings_Click);
    connect(SaveSettings, &QAction::triggered, this, &FrmMain::SaveSettings_Click);
    connect(saveandquit, &QAction::triggered, this, &FrmMain::saveandquit_Click);
    connect(CmdQuit, &QPushButton::clicked, this, &QWidget::close);
    connect(exit, &QAction::triggered, this, &QWidget::close);
    connect(CmdRun, &QPushButton::clicked, this, &FrmMain::RunMainPlayer);
    connect(RunPelmora, &QAction::triggered, this, &FrmMain::RunMainPlayer);
    connect(CmdRunPlayer, &QPushButton::clicked, this, &FrmMain::RunTracker);
    connect(Player, &QAction::triggered, this, &FrmMain::RunTracker);
    connect(CmdLoadSPC, &QPushButton::clicked, this, &FrmMain::BrowseSPCFile);
    connect(Load, &QAction::triggered, this, &FrmMain::BrowseSPCFile);
    connect(CmdLOADEXE, &QPushButton::clicked, this, &FrmMain::BrowseMainPlayer);
    connect(cmdPlayerBrowse, &QPushButton::clicked, this, &FrmMain::BrowseTracker);
    connect(AboutMenu, &QAction::triggered, this, &FrmMain::AboutMenu_Click);

    // Alt+R is both the "Run" menu's and the "Run Pelmora!" button's; the button takes it.
    menuBar()->installEventFilter(this);
    CmdRun->installEventFilter(this);
}

bool FrmMain::eventFilter(QObject* watched, QEvent* event) {
    // A selectable label keeps a text document that it lays out after its first paint and
    // then paints again; made selectable on the pointer's first visit, it builds that
    // document once, for the line then shown, and the first frame is drawn once.
    if (watched == lblCmdLine && event->type() == QEvent::Enter) {
        lblCmdLine->removeEventFilter(this);
        lblCmdLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    if (event->type() == QEvent::Shortcut &&
        static_cast<QShortcutEvent*>(event)->key() == QKeySequence(Qt::ALT | Qt::Key_R)) {
        CmdRun->click();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// A local file dropped anywhere but on a path box becomes the music file; a folder or an
// archive of songs, which is no music file, opens the set window on its songs.
void FrmMain::dragEnterEvent(QDragEnterEvent* event) {
    const std::optional<std::string> file = DroppedLocalFile(event->mimeData());
    if (file && (WhatTheWindowMakesOf(*file) == WindowFile::Taken || services_.sets != nullptr)) {
        event->acceptProposedAction();
    }
}

void FrmMain::dropEvent(QDropEvent* event) {
    const std::optional<std::string> file = DroppedLocalFile(event->mimeData());
    if (file && WhatTheWindowMakesOf(*file) == WindowFile::Taken) {
        OpenMusicFile(*file);
    } else if (file && services_.sets != nullptr) {
        services_.sets->OpenSet({*file});
    } else {
        return;
    }
    event->acceptProposedAction();
}

void FrmMain::Form_Load() {
    const LoadedSettings loaded = LoadSettings(services_.settingsFile, CurrentSettings());
    ApplyLoadedSettings(loaded.settings, loaded.itemsRead);
    SetDialogFilters();
    if (!loaded.unreadable.empty()) {
        // Told once the window shows, so that the user sees what the defaults stand in for.
        const std::string file = services_.settingsFile.string();
        const std::string told =
            loaded.unsavable.empty()
                ? "The settings file " + file + " could not be read (" + loaded.unreadable +
                      "). The window shows the defaults, and saving will replace the file."
                : "The settings file " + file + " could not be read (" + loaded.unreadable +
                      "), and saving cannot replace it (" + loaded.unsavable +
                      "). The window shows the defaults.";
        QMetaObject::invokeMethod(
            this, [this, told] { ShowError(told); }, Qt::QueuedConnection);
    }
}

// Applies items 1 to itemsRead in file order, each as the user's own edit would, so that
// every handler runs: paths reach their dialogs, "All" reaches the voices before the voices'
// own states, and the line is recomposed. The values come cut and clamped as the boxes would
// leave them (SettingsAsApplied), so that a start without the window plays the same line.
void FrmMain::ApplyLoadedSettings(const LaunchSettings& loaded, int itemsRead) {
    for (int item = 1; item <= itemsRead; ++item) {
        std::visit([this, &loaded](const auto& field) { Apply(field, loaded); },
                   SettingsItemFields()[static_cast<std::size_t>(item - 1)]);
    }
}

void FrmMain::Apply(std::string LaunchSettings::*field, const LaunchSettings& loaded) {
    const TextField& text = Holding(field);
    if (text.dialog != nullptr) {
        Take(*text.dialog, text.box, loaded.*field);
    } else {
        text.box->SetTextAsIs(Text(loaded.*field));
    }
}

// The one integer item is the GUI mode, whose loaded value is always a valid index.
void FrmMain::Apply(int LaunchSettings::*field, const LaunchSettings& loaded) {
    OptGUI[static_cast<std::size_t>(loaded.*field)]->setChecked(true);
}

void FrmMain::Apply(CheckState LaunchSettings::*field, const LaunchSettings& loaded) {
    Holding(field)->setCheckState(ToQt(loaded.*field));
}

void FrmMain::Apply(VoiceIndex voice, const LaunchSettings& loaded) {
    ChkCh[voice.index]->setCheckState(ToQt(loaded.voiceOff[voice.index]));
}

void FrmMain::SetDialogFilters() {
    SPCFile.filter = QString::fromLatin1(kSpcFilter);
    PelmoraEXE.filter = QString::fromLatin1(kPelmoraFilter);
    playerfile.filter = QString::fromLatin1(kPlayerFilter);
}

LaunchSettings FrmMain::CurrentSettings() const {
    LaunchSettings settings;
    for (const TextField& text : textFields_) {
        // A path is read from its dialog's copy, which its box keeps equal.
        settings.*text.field =
            text.dialog != nullptr ? text.dialog->path : text.box->text().toStdString();
    }
    for (const CheckField& check : checkFields_) {
        settings.*check.field = FromQt(check.box->checkState());
    }
    for (std::size_t voice = 0; voice < ChkCh.size(); ++voice) {
        settings.voiceOff[voice] = FromQt(ChkCh[voice]->checkState());
    }
    for (std::size_t mode = 0; mode < OptGUI.size(); ++mode) {
        if (OptGUI[mode]->isChecked()) {
            settings.guiMode = static_cast<int>(mode);
        }
    }
    return settings;
}

// Tab stops at the chosen GUI option alone, as in a Windows dialog. Qt moves the stop to
// whichever option last had the focus, which a click or an arrow key also chooses.
void FrmMain::KeepTabStopOnChosenGuiOption() {
    for (WrappingRadioButton* option : OptGUI) {
        option->setFocusPolicy(option->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void FrmMain::Recompose() {
    lblCmdLine->setText(ShownCommandLine(PelmoraLoaderModule::BuildCommandLine(CurrentSettings())));
}

// A path's text box changed: its dialog takes the text first, then the line follows. The
// text that shows the dialog's path stands for its bytes, so a name that is no UTF-8 stays
// whole until the user edits it.
void FrmMain::PathChanged(FileDialog& dialog, const QString& text, bool partOfCommandLine) {
    if (text != ShownPath(dialog.path)) {
        dialog.path = text.toStdString();
    }
    if (partOfCommandLine) {
        Recompose();
    }
}

void FrmMain::ChkChAll_Click() {
    for (TwoStateCheckBox* voice : ChkCh) {
        voice->setCheckState(ChkChAll->checkState());
    }
    Recompose();
}

// Recomposes with the text as typed, then holds a number within 0 to 100; setting the
// clamped text runs this handler once more.
void FrmMain::txtUpdateRate_Change() {
    Recompose();
    if (const std::optional<std::string> clamped =
            ClampedUpdateRate(txtUpdateRate->text().toStdString())) {
        txtUpdateRate->setText(Text(*clamped));
    }
}

bool FrmMain::SaveSettings_Click() {
    const WriteResult result = WriteSettings(services_.settingsFile, CurrentSettings());
    if (result) {
        return true;
    }
    const std::string unchanged = "The previous settings file, if any, is unchanged.";
    if (result.refused) {
        ShowError("The settings were not saved: the value in \"" +
                  Holding(result.refused->field).box->accessibleName().toStdString() + "\" " +
                  DescribeProblem(result.refused->problem) +
                  ", which the settings file cannot keep. " + unchanged);
    } else {
        ShowError("The settings could not be saved to " + services_.settingsFile.string() + " (" +
                  result.failure + "). " + unchanged);
    }
    return false;
}

// Ends the program only after a successful save, so a failed save loses nothing.
void FrmMain::saveandquit_Click() {
    if (SaveSettings_Click()) {
        close();
    }
}

void FrmMain::RunMainPlayer() {
    pelmora::RunMainPlayer(*this, services_.consolePrograms, services_.system);
}

void FrmMain::RunTracker() {
    pelmora::RunTracker(*this, services_.programs);
}

void FrmMain::AboutMenu_Click() {
    services_.messages.Show(this, AboutText(), AboutTitle());
}

void FrmMain::ShowError(const std::string& text) {
    services_.messages.Show(this, Text(text), QString::fromLatin1(kErrorTitle));
}

// After a cancel the dialog's file name stays, and the box takes it again.
void FrmMain::Pick(FileDialog& dialog, FormLineEdit* box) {
    const std::optional<QString> picked = services_.files.OpenFile(this, dialog);
    Take(dialog, box, picked ? picked->toStdString() : dialog.path);
}

void FrmMain::Take(FileDialog& dialog, FormLineEdit* box, const std::string& path) {
    dialog.path = path;
    box->SetTextAsIs(ShownPath(path));
}

void FrmMain::OpenMusicFile(const std::string& path) {
    Take(SPCFile, txtSPCFile, path);
    Recompose();
}

void FrmMain::BrowseMainPlayer() {
    Pick(PelmoraEXE, txtSPCEXE);
    Recompose();
}

void FrmMain::BrowseSPCFile() {
    Pick(SPCFile, txtSPCFile);
    Recompose();
}

void FrmMain::BrowseTracker() {
    Pick(playerfile, txtplayerfile);
}

}  // namespace pelmora
