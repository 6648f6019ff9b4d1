// The program's one window: its controls hold every launch setting and show Pelmora's line.
#pragma once

#include <QFont>
#include <QMainWindow>
#include <array>
#include <filesystem>
#include <string>

#include "core/Launching.h"
#include "settings/SettingsFile.h"
#include "ui/PlatformServices.h"

class QAction;
class QLabel;
class QPushButton;

namespace pelmora {

class FormLineEdit;
class TwoStateCheckBox;
class WrappingRadioButton;

// An 11-pixel Arial-metric font, as the 8-point dialog font of a 96-dpi screen: every caption
// fits the places and sizes the window is laid out in. The window sets it on itself, and main()
// makes it the application's font before any widget exists: a new text box lays out its text
// in the application's font first, which would load a second font before the window shows.
QFont DialogFont();

// What a window works with: the modal services, the program starters, the system in which
// Pelmora is looked for, and the settings file. main() builds the real ones once.
struct FrmMainServices {
    MessageBoxService& messages;
    FilePickerService& files;
    ProgramStarter& programs;         // the tracker, a graphical program: started directly
    ProgramStarter& consolePrograms;  // Pelmora, a console program: in a terminal window
    SystemView system;
    std::filesystem::path settingsFile;
    SetOpener* sets = nullptr;  // where a dropped folder or archive opens; none: not taken
};

class FrmMain : public QMainWindow, private LaunchHost {
    Q_OBJECT
  public:
    explicit FrmMain(const FrmMainServices& services, QWidget* parent = nullptr);

    // The record the controls hold now; the shown line and every launch come from it.
    LaunchSettings CurrentSettings() const override;
    // Takes a music file as a pick in the music-file dialog would: box, dialog and line.
    void OpenMusicFile(const std::string& path);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void CreateMenus();
    void CreateControls();
    void CreateGuiOptions(QWidget* client);
    void CreateSoundOptions(QWidget* client);
    void CreateGeneralOptions(QWidget* client);
    void CreateDisabledVoices(QWidget* client);
    void UseDialogStyle();
    void SetTabOrder();
    void SetFixedSizeCentredWithIcon();
    void BindFields();
    void ConnectHandlers();

    void Form_Load();
    void ApplyLoadedSettings(const LaunchSettings& loaded, int itemsRead);
    // Applies one item's value to its control, as the user's own edit would.
    void Apply(std::string LaunchSettings::*field, const LaunchSettings& loaded);
    void Apply(int LaunchSettings::*field, const LaunchSettings& loaded);
    void Apply(CheckState LaunchSettings::*field, const LaunchSettings& loaded);
    void Apply(VoiceIndex voice, const LaunchSettings& loaded);
    void SetDialogFilters();

    void KeepTabStopOnChosenGuiOption();
    // Rebuilds CmdLine from the controls and shows it in lblCmdLine.
    void Recompose();
    void PathChanged(FileDialog& dialog, const QString& text, bool partOfCommandLine);
    void ChkChAll_Click();
    void txtUpdateRate_Change();
    bool SaveSettings_Click();
    void saveandquit_Click();
    void RunMainPlayer();
    void RunTracker();
    void AboutMenu_Click();

    // LaunchHost: the pickers and the "Doh!" box that a launch may need.
    void ShowError(const std::string& text) override;
    void BrowseMainPlayer() override;
    void BrowseSPCFile() override;
    void BrowseTracker() override;
    void RecomposeCommandLine() override { Recompose(); }
    void Pick(FileDialog& dialog, FormLineEdit* box);
    // Makes the path the dialog's and shows it in its box.
    void Take(FileDialog& dialog, FormLineEdit* box, const std::string& path);

    // Each field of the record with the control that holds it: a text box and, for a path,
    // the dialog that keeps its second copy; a check box. Loading, saving and the refusal of
    // a value all go through these, and the GUI mode and the voices through their arrays.
    struct TextField {
        std::string LaunchSettings::*field;
        FormLineEdit* box;
        FileDialog* dialog;  // null for a text that no dialog picks
    };
    struct CheckField {
        CheckState LaunchSettings::*field;
        TwoStateCheckBox* box;
    };
    const TextField& Holding(std::string LaunchSettings::*field) const;
    TwoStateCheckBox* Holding(CheckState LaunchSettings::*field) const;

    FrmMainServices services_;

    FileDialog SPCFile, PelmoraEXE, playerfile;
    std::array<TextField, 7> textFields_{};
    std::array<CheckField, 5> checkFields_{};

    QAction *Load = nullptr, *SaveSettings = nullptr, *saveandquit = nullptr, *exit = nullptr;
    QAction *RunPelmora = nullptr, *Player = nullptr, *AboutMenu = nullptr;

    QPushButton *CmdLoadSPC = nullptr, *CmdRun = nullptr, *CmdQuit = nullptr;
    QPushButton *CmdLOADEXE = nullptr, *cmdPlayerBrowse = nullptr, *CmdRunPlayer = nullptr;
    QPushButton* CmdSave = nullptr;
    FormLineEdit *txtSPCFile = nullptr, *txtSPCEXE = nullptr, *txtplayerfile = nullptr;
    FormLineEdit *txtUpdateRate = nullptr, *txtTimeLimMinutes = nullptr;
    FormLineEdit *txtTimeLimSeconds = nullptr, *txtFrequency = nullptr;
    TwoStateCheckBox *chk8bit = nullptr, *ChkMono = nullptr, *ChkSwapStereo = nullptr;
    TwoStateCheckBox *ChkIT = nullptr, *ChkChAll = nullptr;
    std::array<TwoStateCheckBox*, 8> ChkCh{};
    std::array<WrappingRadioButton*, 3> OptGUI{};
    QLabel* lblCmdLine = nullptr;
};

}  // namespace pelmora
