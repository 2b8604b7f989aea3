/*
 * Builds the rich-text editor window: a menu bar filled from static tables, three toolbars, a
 * ruler, the QTextEdit and a status bar, stacked in one vertical layout. Each menu row binds an
 * action to a TEditor method and, through a pointer to member, stores the action in a field when
 * the row names one. The formatting boxes and the editor's signals are wired in connectEditor,
 * which runs after the toolbars exist; changes in text, caret, selection, undo state or clipboard
 * call RTFChange. Menu status tips reach the status bar through event.
 */
#include "editor/ui/teditor.h"

#include "core/pictures.h"
#include "editor/ui/truler.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace lodrix {

namespace {

// Fixed width of the font, size and colour boxes in the second toolbar, which the three share
// 3:1:1.
constexpr int kFormatBoxesWidth = 245;

// One row of a menu table, turned into an action by createMenus.
struct MenuItem {
    const char* caption;  // nullptr: a separator
    const char* status;
    // Run when the action triggers; nullptr leaves the action unconnected.
    void (TEditor::*command)();
    QAction* TEditor::*member;  // the item's member, when its enabling changes
};

// createMenus reads only the null caption of this row and adds a separator.
constexpr MenuItem kSeparator{nullptr, nullptr, nullptr, nullptr};

// Guardar como has no command here and is connected by index in createMenus, so it must stay the
// second row.
const MenuItem kArchivo[] = {
    {"&Abrir archivo", "Abre un documento desde disco", &TEditor::Open, nullptr},
    {"Guardar &como...", "Guarda el documento en un fichero externo", nullptr, nullptr},
    kSeparator,
    {"&Imprimir...", "Imprime el documento activo", &TEditor::Print, nullptr},
    {"&Vista preliminar...", "Muestra la apariencia del documento cuando lo imprima", &TEditor::Preview, nullptr},
    kSeparator,
    {"&Especificar impresora...", "Cambia la impresora y las opciones de impresión", &TEditor::PrintSetup, nullptr},
    {"Configu&rar página...", "Cambia la configuración del formato de página", &TEditor::PageSetup, nullptr},
    kSeparator,
    {"Guardar y &salir", "Guarda el documento y sale del editor de textos", &TEditor::SaveAndExit, nullptr},
};

// Each row here names its field, so these actions can be reached after the menus are built.
const MenuItem kEdicion[] = {
    {"&Deshacer", "Invierte la última acción", &TEditor::Undo, &TEditor::mUndo},
    {"&Rehacer", "Invierte la última acción deshecha", &TEditor::Redo, &TEditor::mRedo},
    kSeparator,
    {"Cor&tar", "Corta la selección y la pone en el Portapapeles", &TEditor::Cut, &TEditor::mCut},
    {"&Copiar", "Copia la selección en el Portapapeles", &TEditor::Copy, &TEditor::mCopy},
    {"&Pegar", "Inserta el contenido del Portapapeles", &TEditor::Paste, &TEditor::mPaste},
    {"Pegado &especial...", "Inserta el contenido del Portapapeles con opciones", &TEditor::PasteSpecial,
     &TEditor::mPasteSpecial},
    kSeparator,
    {"&Buscar...", "Busca el texto especificado", &TEditor::Find, &TEditor::mFind},
    {"Ree&mplazar...", "Reemplaza el texto especificado por otro texto", &TEditor::Replace, &TEditor::mReplace},
};

// The Objeto action is stored so that createMenus can disable it.
const MenuItem kInsertar[] = {
    {"&Archivo...", "Inserta un archivo", &TEditor::InsFile, nullptr},
    kSeparator,
    {"&Imagen...", "Inserta una imagen desde un archivo", &TEditor::Picture, nullptr},
    kSeparator,
    {"&Objeto...", "Inserta un nuevo objeto incrustado", &TEditor::Object, &TEditor::mObject},
    kSeparator,
    {"&Fecha y hora...", "Inserta la fecha y la hora actual", &TEditor::DateTime, nullptr},
};

// These rows name no field, so their actions are reachable only through the menu.
const MenuItem kFormato[] = {
    {"F&uente...", "Cambia la fuente de la selección", &TEditor::Font, nullptr},
    {"Color de &Fuente...", "Cambia el color de la selección", &TEditor::Color, nullptr},
    kSeparator,
    {"&Negrita", "Aplica formato de negrita a la selección (activar/desactivar)", &TEditor::Bold, nullptr},
    {"Cursi&va", "Aplica formato de cursiva a la selección (activar/desactivar)", &TEditor::Italic, nullptr},
    {"&Subrayado", "Aplica formato de subrayado a la selección (activar/desactivar)", &TEditor::Underline, nullptr},
    kSeparator,
    {"Superíndice", "Aplica formato de superíndice a la selección (activar/desactivar)", &TEditor::SupScript,
     nullptr},
    {"Subíndice", "Aplica formato de subíndice a la selección (activar/desactivar)", &TEditor::SubScript, nullptr},
    kSeparator,
    {"&Izquierda", "Alinea el párrafo a la izquierda", &TEditor::Left, nullptr},
    {"&Centrar", "Centra el párrafo", &TEditor::Center, nullptr},
    {"&Derecha", "Alinea el párrafo a la derecha", &TEditor::Right, nullptr},
    {"&Justificar", "Justifica el párrafo", &TEditor::Justify, nullptr},
};

// One numbering-menu row; the text after the tab shows in the menu's shortcut column as the mark
// the style produces.
struct ListItem {
    const char* caption;
    lodrix::Numbering style;
    QAction* TEditor::*member;
};

// Bullets have no row; they come from the Viñetas button.
const ListItem kNumberingItems[] = {
    {"Números arábicos\t1)", lodrix::Numbering::Arabic, &TEditor::oMenuArabic},
    {"Letras minúsculas\ta)", lodrix::Numbering::LowerLetter, &TEditor::oMenuLcLetter},
    {"Letras mayúsculas\tA)", lodrix::Numbering::UpperLetter, &TEditor::oMenuUcLetter},
    {"Números romanos minúsculas\ti)", lodrix::Numbering::LowerRoman, &TEditor::oMenuLcRoman},
    {"Números romanos mayúsculas\tI)", lodrix::Numbering::UpperRoman, &TEditor::oMenuUcRoman},
};

// The theme has no pictures for these; a letter drawn as the mark would be.
const QHash<QString, QString> kDrawnMarks = {
    {QStringLiteral("SupScript"), QStringLiteral("x²")},
    {QStringLiteral("SubScript"), QStringLiteral("x₂")},
    {QStringLiteral("Spacing"), QStringLiteral("↕")},
};

// Names in kDrawnMarks get a 32-pixel square with the mark drawn 22 pixels high in dark grey; any
// other name goes to pictureIcon.
QIcon editorIcon(const QString& name)
{
    const QString mark = kDrawnMarks.value(name);
    if (mark.isEmpty())
        return pictureIcon(name);
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(22);
    p.setFont(font);
    p.setPen(QColor(46, 52, 54));
    p.drawText(pixmap.rect(), Qt::AlignCenter, mark);
    return QIcon(pixmap);
}

}  // namespace

// RTFChange runs once after FormCreate has built and wired every control.
TEditor::TEditor(QWidget* owner) : TForm(owner, FormStyle{FormBorder::Sizeable, false, true, true, false})
{
    setWindowTitle(QStringLiteral("Editor de textos"));
    FormCreate();
    RTFChange();
}

TEditor::~TEditor()
{
    // printer_ is owned by the editor and deleted with it.
    delete printer_;
}

// Sixteen colours in the colour box's item order; the box's handler looks a colour up by item
// index.
const QList<QColor>& TEditor::boxColors()
{
    static const QList<QColor> colors = {
        {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
        {0, 128, 128}, {128, 128, 128}, {192, 192, 192}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
        {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
    };
    return colors;
}

const QStringList& TEditor::boxSizes()
{
    static const QStringList sizes = {
        QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("11"),
        QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"),
        QStringLiteral("20"), QStringLiteral("22"), QStringLiteral("24"), QStringLiteral("26"),
        QStringLiteral("28"), QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("72"),
    };
    return sizes;
}

void TEditor::FormCreate()
{
    auto* layout = new QVBoxLayout(client());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menuBar_ = new QMenuBar(client());
    // setMenuBar puts the menu bar above every other item of the layout.
    layout->setMenuBar(menuBar_);
    createMenus();
    // The toolbars must exist before the band row below takes them and before connectEditor wires
    // the boxes they hold.
    createToolbars();
    auto* bands = new QHBoxLayout;
    bands->setSpacing(0);
    bands->addWidget(oTB1);
    bands->addWidget(oTB2);
    bands->addWidget(oTB3);
    bands->addStretch();
    layout->addLayout(bands);
    oRuler = new TRuler(client());
    // A4 is 210 mm wide, so the ruler shows 21 − 2 = 19 cm, the width inside two 1 cm margins.
    oRuler->setTextWidthCm(QPageSize(QPageSize::A4).size(QPageSize::Millimeter).width() / 10.0 - 2.0);
    layout->addWidget(oRuler);
    oRTF = new QTextEdit(client());
    oRTF->setAcceptRichText(true);
    QFont font(QStringLiteral("Arial"), 12);
    // Set both as the document's default font and as the current format, so the empty document and
    // the first typed text both use Arial 12.
    oRTF->document()->setDefaultFont(font);
    oRTF->setCurrentFont(font);
    layout->addWidget(oRTF, 1);
    oStatusBar1 = new QStatusBar(client());
    oStatusBar1->setSizeGripEnabled(false);
    layout->addWidget(oStatusBar1);
    connectEditor();
    // Opens maximised while keeping any other window state bits.
    setWindowState(windowState() | Qt::WindowMaximized);
    oRTF->setFocus();
}

void TEditor::createMenus()
{
    // Generic over the table type, so arrays of any length pass by reference.
    auto addMenu = [this](const QString& title, const auto& items) {
        QMenu* menu = menuBar_->addMenu(title);
        for (const MenuItem& item : items) {
            if (!item.caption) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(QString::fromUtf8(item.caption));
            action->setStatusTip(QString::fromUtf8(item.status));
            if (item.command)
                connect(action, &QAction::triggered, this, item.command);
            // The pointer to member stores the action in the field the row names.
            if (item.member)
                this->*item.member = action;
        }
        return menu;
    };
    QMenu* archivo = addMenu(QStringLiteral("&Archivo"), kArchivo);
    // SaveAs answers whether it saved, so it cannot sit in the table.
    connect(archivo->actions().at(1), &QAction::triggered, this, [this] { SaveAs(); });
    addMenu(QStringLiteral("&Edición"), kEdicion);
    addMenu(QStringLiteral("&Insertar"), kInsertar);
    addMenu(QStringLiteral("F&ormato"), kFormato);
    // No embedded objects exist on this platform.
    mObject->setEnabled(false);
}

QAction* TEditor::toolButton(QToolBar* bar, const QString& icon, const QString& tip, void (TEditor::*command)())
{
    // The tip serves as both the action's text and its tool tip.
    QAction* action = bar->addAction(editorIcon(icon), tip);
    action->setToolTip(tip);
    // A null command leaves the action to its menu, as for the spacing button.
    if (command)
        connect(action, &QAction::triggered, this, command);
    return action;
}

void TEditor::createToolbars()
{
    auto makeBar = [this](const QString& name) {
        auto* bar = new QToolBar(name, client());
        bar->setIconSize(QSize(16, 16));
        return bar;
    };
    oTB1 = makeBar(QStringLiteral("oTB1"));
    oPrint = toolButton(oTB1, QStringLiteral("Printer"), QStringLiteral("Imprimir"), &TEditor::Print);
    oPreview = toolButton(oTB1, QStringLiteral("Preview"), QStringLiteral("Impresión preliminar"),
                          &TEditor::Preview);
    oTB1->addSeparator();
    oPicture = toolButton(oTB1, QStringLiteral("Picture"), QStringLiteral("Insertar imagen"), &TEditor::Picture);
    oTB1->addSeparator();
    oCut = toolButton(oTB1, QStringLiteral("Cut"), QStringLiteral("Cortar"), &TEditor::Cut);
    oCopy = toolButton(oTB1, QStringLiteral("Copy"), QStringLiteral("Copiar"), &TEditor::Copy);
    oPaste = toolButton(oTB1, QStringLiteral("Paste"), QStringLiteral("Pegar"), &TEditor::Paste);
    oTB1->addSeparator();
    oUndo = toolButton(oTB1, QStringLiteral("Undo"), QStringLiteral("Deshacer"), &TEditor::Undo);
    oRedo = toolButton(oTB1, QStringLiteral("Redo"), QStringLiteral("Rehacer"), &TEditor::Redo);

    oTB2 = makeBar(QStringLiteral("oTB2"));
    oTB2->addWidget(createFormatBoxes());
    oTB2->addSeparator();
    oBold = toolButton(oTB2, QStringLiteral("Bold"), QStringLiteral("Negrita"), &TEditor::Bold);
    oItalic = toolButton(oTB2, QStringLiteral("Italic"), QStringLiteral("Cursiva"), &TEditor::Italic);
    oUnderline =
        toolButton(oTB2, QStringLiteral("UnderLine"), QStringLiteral("Subrayado"), &TEditor::Underline);
    oTB2->addSeparator();
    oSupScript =
        toolButton(oTB2, QStringLiteral("SupScript"), QStringLiteral("Superíndice"), &TEditor::SupScript);
    oSubScript =
        toolButton(oTB2, QStringLiteral("SubScript"), QStringLiteral("Subíndice"), &TEditor::SubScript);

    oTB3 = makeBar(QStringLiteral("oTB3"));
    oLeft = toolButton(oTB3, QStringLiteral("Left"), QStringLiteral("Alineación izquierda"),
                       &TEditor::Left);
    oCenter = toolButton(oTB3, QStringLiteral("Center"), QStringLiteral("Alineación centrada"),
                         &TEditor::Center);
    oRight = toolButton(oTB3, QStringLiteral("Right"), QStringLiteral("Alineación derecha"),
                        &TEditor::Right);
    oJustify = toolButton(oTB3, QStringLiteral("Justify"), QStringLiteral("Alineación justificada"),
                          &TEditor::Justify);
    oTB3->addSeparator();
    // No command: the button only opens the spacing menu, which InstantPopup below shows at once.
    oSpacing = toolButton(oTB3, QStringLiteral("Spacing"), QStringLiteral("Interlineado"), nullptr);
    oSpacing->setMenu(createSpacingMenu());
    oTB3->addSeparator();
    oBullet = toolButton(oTB3, QStringLiteral("Bullet"), QStringLiteral("Viñetas"), &TEditor::Bullet);
    oNumber =
        toolButton(oTB3, QStringLiteral("Number"), QStringLiteral("Lista numerada"), &TEditor::Numbering);
    oNumber->setMenu(createNumberingMenu());
    // Checkable so these buttons can be shown pressed.
    for (QAction* toggle : {oBold, oItalic, oUnderline, oSupScript, oSubScript, oLeft, oCenter, oRight, oJustify,
                            oBullet, oNumber})
        toggle->setCheckable(true);
    if (auto* button = qobject_cast<QToolButton*>(oTB3->widgetForAction(oSpacing)))
        button->setPopupMode(QToolButton::InstantPopup);
    // The number button runs Numbering from its main part and opens the style menu from its arrow.
    if (auto* button = qobject_cast<QToolButton*>(oTB3->widgetForAction(oNumber)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
}

QWidget* TEditor::createFormatBoxes()
{
    auto* boxes = new QWidget(oTB2);
    boxes->setFixedWidth(kFormatBoxesWidth);
    auto* row = new QHBoxLayout(boxes);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(2);
    oFuente = new QFontComboBox(boxes);
    oFuente->setToolTip(QStringLiteral("Fuente"));
    oTamano = new QComboBox(boxes);
    oTamano->addItems(boxSizes());
    oColor = new QComboBox(boxes);
    for (const QColor& color : boxColors()) {
        QPixmap swatch(24, 12);
        swatch.fill(color);
        // The border is drawn just inside the swatch, with pixel 23, 11 as the last column and
        // row, so a white swatch stands out.
        QPainter(&swatch).drawRect(0, 0, 23, 11);
        // The colour is kept as item data, and the item shows only its swatch, with no text.
        oColor->addItem(QIcon(swatch), QString(), color);
    }
    oColor->setIconSize(QSize(24, 12));
    row->addWidget(oFuente, 3);
    row->addWidget(oTamano, 1);
    row->addWidget(oColor, 1);
    return boxes;
}

QMenu* TEditor::createSpacingMenu()
{
    auto* menu = new QMenu(this);
    // QActionGroup is exclusive by default, so one spacing stays checked once any is chosen.
    auto* group = new QActionGroup(menu);
    const std::pair<const char*, LineSpacing> items[] = {
        {"Sencillo", LineSpacing::Single}, {"1½  líneas", LineSpacing::OneAndHalf}, {"Doble", LineSpacing::Double}};
    QAction** members[] = {&oMenuSingle, &oMenuOneHalf, &oMenuDouble};
    // Three rows, matching items and members by index.
    for (int i = 0; i < 3; ++i) {
        QAction* action = menu->addAction(QString::fromUtf8(items[i].first));
        action->setCheckable(true);
        group->addAction(action);
        const LineSpacing spacing = items[i].second;
        // The spacing is captured by value, so each action applies its own.
        connect(action, &QAction::triggered, this, [this, spacing] { Spacing(spacing); });
        *members[i] = action;
    }
    return menu;
}

QMenu* TEditor::createNumberingMenu()
{
    auto* menu = new QMenu(this);
    // Exclusive by hand: a toggled-off style leaves every item unmarked.
    for (const ListItem& item : kNumberingItems) {
        QAction* action = menu->addAction(QString::fromUtf8(item.caption));
        action->setCheckable(true);
        const lodrix::Numbering style = item.style;
        connect(action, &QAction::triggered, this, [this, style] { NumberingStyle(style); });
        // Stored through the row's pointer to member, as the menu tables do.
        this->*item.member = action;
    }
    return menu;
}

void TEditor::connectEditor()
{
    for (auto signal : {&QTextEdit::textChanged, &QTextEdit::cursorPositionChanged, &QTextEdit::selectionChanged})
        connect(oRTF, signal, this, &TEditor::RTFChange);
    connect(oRTF, &QTextEdit::currentCharFormatChanged, this, [this] { RTFChange(); });
    connect(oRTF, &QTextEdit::undoAvailable, this, [this] { RTFChange(); });
    connect(oRTF, &QTextEdit::redoAvailable, this, [this] { RTFChange(); });
    connect(oRTF, &QTextEdit::copyAvailable, this, [this] { RTFChange(); });
    // RTFChange also runs when another program changes the clipboard.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TEditor::RTFChange);
    connect(oFuente, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        // currentFontChanged also fires when the box is set from code; while updating_ is set, the
        // font is not applied back to the text.
        if (updating_)
            return;
        QTextCharFormat format;
        format.setFontFamilies({font.family()});
        mergeFormat(format);
    });
    // textActivated and activated fire only on the user's choice, so the size and colour boxes
    // need no updating_ guard.
    connect(oTamano, &QComboBox::textActivated, this, [this](const QString& size) {
        QTextCharFormat format;
        format.setFontPointSize(size.toDouble());
        mergeFormat(format);
    });
    connect(oColor, &QComboBox::activated, this, [this](int index) {
        QTextCharFormat format;
        // value gives an invalid colour for an index outside the sixteen.
        format.setForeground(boxColors().value(index));
        mergeFormat(format);
    });
}

bool TEditor::event(QEvent* event)
{
    // Menu items tell what they do in the status bar, as in a main window.
    if (event->type() == QEvent::StatusTip) {
        // oStatusBar1 is null until FormCreate creates it.
        if (oStatusBar1)
            oStatusBar1->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
        // Returning true keeps the tip from passing on to the parent widget, even when there is no
        // status bar.
        return true;
    }
    return TForm::event(event);
}

}  // namespace lodrix
