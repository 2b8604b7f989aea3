#pragma once
// The free-standing word processor: a rich-text area with a ruler, four
// menus, three toolbars and a status bar, opening, inserting, printing and
// saving RTF and plain-text documents. Buttons, boxes and menu items follow
// the selection (RTFChange) after every edit or caret move.

#include "core/ui/tform.h"
#include "editor/documentfiles.h"
#include "editor/paragraphstyle.h"

#include <QList>
#include <functional>
#include <optional>

class QAction;
class QActionGroup;
class QComboBox;
class QFontComboBox;
class QMenu;
class QMenuBar;
class QPrinter;
class QStatusBar;
class QTextCharFormat;
class QTextEdit;
class QToolBar;

namespace lodrix {

class TRuler;

class TEditor : public TForm {
public:
    explicit TEditor(QWidget* owner = nullptr);
    ~TEditor() override;

    // A file the user chose in a file dialog, with the filter's index.
    struct FileChoice {
        QString path;
        int filterIndex = 0;
    };
    // Asks for a file (`save` for a save dialog); tests replace it.
    std::function<std::optional<FileChoice>(const QString& title, const QString& filters, bool save)> chooseFile;

    // The modal editor of EDITOR: its text goes back to the caller, so
    // closing asks nothing and "Guardar y salir" saves into no file.
    void setReturnsText(bool returnsText) { lReturnsText_ = returnsText; }

    QString cFileName() const { return fileName_; }
    SaveFormat nSaveFormat() const { return saveFormat_; }

    // The commands of the menus and toolbars.
    void Open();
    bool SaveAs();
    void SaveAndExit();
    void InsFile();
    void DateTime();
    void RTFChange();
    void Cut();
    void Copy();
    void Paste();
    void PasteSpecial();
    void Undo();
    void Redo();
    void Bold();
    void Italic();
    void Underline();
    void SupScript();
    void SubScript();
    void Left();
    void Center();
    void Right();
    void Justify();
    void Bullet();
    void Numbering();
    void NumberingStyle(lodrix::Numbering style);
    void Spacing(LineSpacing spacing);
    void Picture();
    void Print();
    void Preview();
    void PrintSetup();
    void PageSetup();
    void Object();
    void Font();
    void Color();
    void Find();
    void Replace();

    QMenuBar* menuBar() const { return menuBar_; }
    QTextEdit* oRTF = nullptr;
    TRuler* oRuler = nullptr;
    QToolBar* oTB1 = nullptr;
    QToolBar* oTB2 = nullptr;
    QToolBar* oTB3 = nullptr;
    QFontComboBox* oFuente = nullptr;
    QComboBox* oTamano = nullptr;
    QComboBox* oColor = nullptr;
    QStatusBar* oStatusBar1 = nullptr;
    QAction *oPrint = nullptr, *oPreview = nullptr, *oPicture = nullptr;
    QAction *oCut = nullptr, *oCopy = nullptr, *oPaste = nullptr, *oUndo = nullptr, *oRedo = nullptr;
    QAction *oBold = nullptr, *oItalic = nullptr, *oUnderline = nullptr, *oSubScript = nullptr,
            *oSupScript = nullptr;
    QAction *oLeft = nullptr, *oCenter = nullptr, *oRight = nullptr, *oJustify = nullptr;
    QAction *oSpacing = nullptr, *oBullet = nullptr, *oNumber = nullptr;
    QAction *oMenuSingle = nullptr, *oMenuOneHalf = nullptr, *oMenuDouble = nullptr;
    QAction *oMenuArabic = nullptr, *oMenuLcLetter = nullptr, *oMenuUcLetter = nullptr, *oMenuLcRoman = nullptr,
            *oMenuUcRoman = nullptr;
    // The menu items whose enabling follows the text.
    QAction *mUndo = nullptr, *mRedo = nullptr, *mCut = nullptr, *mCopy = nullptr, *mPaste = nullptr,
            *mPasteSpecial = nullptr, *mFind = nullptr, *mReplace = nullptr, *mObject = nullptr;

    // The 16 colours of the colour box, in its order.
    static const QList<QColor>& boxColors();
    static const QStringList& boxSizes();

protected:
    bool event(QEvent* event) override;
    void done(int result) override;

private:
    void FormCreate();
    void createMenus();
    void createToolbars();
    QWidget* createFormatBoxes();
    QAction* toolButton(QToolBar* bar, const QString& icon, const QString& tip, void (TEditor::*command)());
    QMenu* createSpacingMenu();
    QMenu* createNumberingMenu();
    void connectEditor();
    void mergeFormat(const QTextCharFormat& format);
    void setNumbering(lodrix::Numbering numbering);
    void showSelectionFormat();
    void showParagraphFormat();
    void refocus();
    bool saveDocumentTo(const QString& path, SaveFormat format);
    bool saveForExit();
    // Whether the document may be dropped: unchanged, saved, or given up.
    bool mayDiscard();
    std::optional<FileChoice> askFile(const QString& title, const QString& filters, bool save);
    QPrinter* printer();

    QMenuBar* menuBar_ = nullptr;
    QPrinter* printer_ = nullptr;
    QString fileName_;
    SaveFormat saveFormat_ = SaveFormat::PlainText;
    lodrix::Numbering lastNumbering_ = lodrix::Numbering::Arabic;
    bool lReturnsText_ = false;
    bool updating_ = false;
};

}  // namespace lodrix
