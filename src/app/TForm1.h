#pragma once

#include "toolkit/TForm.h"

#include <memory>

class TBitBtn;
class TDirectoryListBox;
class TDriveComboBox;
class TEdit;
class TFileListBox;
class TFilterComboBox;
class TGroupBox;
class TLabel;
class TMemo;
class TSpeedButton;

// The main window: the browser row, the "veKO74" group with Help and close, the "Filer" group,
// the first editor below the visible area, and the From/To panel and second editor that lie
// over the browser row, hidden until a button shows them. One member per control, one method
// per bound event handler; every handler runs inside the failure display.
class TForm1 : public TForm {
    Q_OBJECT
public:
    // Builds the window with every control laid out and its handlers bound, stores it in
    // Form1, then runs FormCreate. Throws when the window cannot be built.
    static std::unique_ptr<TForm1> Create();

    ~TForm1() override;

    // The controls, in the order the window declares them; the window owns them all.
    TFileListBox* FileListBox1 = nullptr;
    TLabel* Label1 = nullptr;
    TDirectoryListBox* DirectoryListBox1 = nullptr;
    TLabel* Label2 = nullptr;
    TFilterComboBox* FilterComboBox1 = nullptr;
    TLabel* Label3 = nullptr;
    TDriveComboBox* DriveComboBox1 = nullptr;
    TLabel* Label4 = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    TBitBtn* BitBtn2 = nullptr;
    TLabel* Label5 = nullptr;
    TGroupBox* editor = nullptr;
    TMemo* Memo1 = nullptr;
    TBitBtn* cut = nullptr;
    TBitBtn* copy = nullptr;
    TBitBtn* paste = nullptr;
    TBitBtn* clear = nullptr;
    TBitBtn* read = nullptr;
    TBitBtn* save = nullptr;
    TEdit* Edit1 = nullptr;
    TLabel* Label6 = nullptr;
    TGroupBox* GroupBox2 = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    TSpeedButton* SpeedButton2 = nullptr;
    TSpeedButton* SpeedButton3 = nullptr;
    TSpeedButton* SpeedButton4 = nullptr;
    TGroupBox* FNB = nullptr;
    TLabel* Label7 = nullptr;
    TEdit* Edit2 = nullptr;
    TLabel* Label8 = nullptr;
    TEdit* Edit3 = nullptr;
    TBitBtn* BitBtn4 = nullptr;
    TBitBtn* BitBtn5 = nullptr;
    TLabel* Label9 = nullptr;
    TGroupBox* editor2 = nullptr;
    TLabel* Label10 = nullptr;
    TEdit* Edit4 = nullptr;
    TMemo* Memo2 = nullptr;
    TBitBtn* save2 = nullptr;
    TBitBtn* cut2 = nullptr;
    TBitBtn* read2 = nullptr;
    TBitBtn* copy2 = nullptr;
    TBitBtn* paste2 = nullptr;
    TBitBtn* clear2 = nullptr;
    TBitBtn* edon = nullptr;
    TBitBtn* edon2 = nullptr;

    // The window's own events.
    void FormCreate(QObject* Sender);
    void FormResize(QObject* Sender);
    void FormClick(QObject* Sender);

    // Help mode and the window's group.
    void BitBtn1Click(QObject* Sender);
    void BitBtn2Click(QObject* Sender);
    void Label1Click(QObject* Sender);
    void Label2Click(QObject* Sender);
    void Label3Click(QObject* Sender);
    void Label4Click(QObject* Sender);
    void Label5Click(QObject* Sender);
    void GroupBox2Click(QObject* Sender);

    // The browser.
    void DriveComboBox1Click(QObject* Sender);
    void DriveComboBox1Change(QObject* Sender);
    void DirectoryListBox1Click(QObject* Sender);
    void DirectoryListBox1Change(QObject* Sender);
    void FilterComboBox1Click(QObject* Sender);
    void FilterComboBox1Change(QObject* Sender);
    void FileListBox1Click(QObject* Sender);
    void FileListBox1Change(QObject* Sender);

    // The file operations.
    void SpeedButton1Click(QObject* Sender);
    void SpeedButton2Click(QObject* Sender);
    void SpeedButton3Click(QObject* Sender);
    void SpeedButton4Click(QObject* Sender);
    void BitBtn4Click(QObject* Sender);
    void BitBtn5Click(QObject* Sender);
    void Label9Click(QObject* Sender);

    // The editors.
    void editorClick(QObject* Sender);
    void Label10Click(QObject* Sender);
    void Edit1Click(QObject* Sender);
    void Memo1Click(QObject* Sender);
    void readClick(QObject* Sender);
    void saveClick(QObject* Sender);
    void cutClick(QObject* Sender);
    void copyClick(QObject* Sender);
    void pasteClick(QObject* Sender);
    void clearClick(QObject* Sender);
    void edonClick(QObject* Sender);
    void read2Click(QObject* Sender);
    void save2Click(QObject* Sender);
    void cut2Click(QObject* Sender);
    void copy2Click(QObject* Sender);
    void paste2Click(QObject* Sender);
    void clear2Click(QObject* Sender);
    void edon2Click(QObject* Sender);

private:
    TForm1();
    // Creates every control with its layout settings (TForm1Layout.cpp).
    void CreateControls();
    // Binds every event to its handler through the failure display.
    void BindHandlers();
};

// The one main window, set before its controls are built and valid until the process ends.
extern TForm1* Form1;
