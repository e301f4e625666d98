#include "composer/ui/main/frm_main.h"

#include <QWindow>

#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QWindow>
#include <algorithm>

#include "composer/core/common/numbers.h"
#include "composer/core/common/paths.h"
#include "composer/core/documents/song_document.h"
#include "composer/core/song/instruments.h"
#include "composer/ui/common/focus_mark.h"
#include "composer/ui/common/pictures.h"
#include "platform/text/text.h"
#include "platform/widgets/classic_look.h"
#include "platform/widgets/message_box.h"

namespace composer::ui {

using quavlet::ui::LoadPicture;
using platform::widgets::WindowFont;

namespace {

const QColor kWindowBack(160, 176, 176);
const QColor kPanelBack(192, 192, 192);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kPurple(128, 0, 128);

// Design size of the client area and its place on the screen, in twips.
constexpr double kClientWidth = 7575;
// A twip is 1/1440 inch, so at 96 dpi 15 twips make a pixel and the client area is 505 x 376
// pixels.
constexpr double kClientHeight = 5640;
constexpr double kClientLeft = 870;
constexpr double kClientTop = 1680;

// Core strings are taken as UTF-8; toStdString is the way back, also in UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }

void SetBack(QWidget* w, const QColor& c) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, c);
  // A plain child widget does not paint its palette's Window colour by itself, so without the auto
  // fill the colour set here would not show.
  w->setPalette(pal);
  w->setAutoFillBackground(true);
}

// Entries of the phrase menus are one line of their text high, without
// the padding of the item views, as the lists are sized in lines of text.
class OneLineItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The width stays as the base class measured it; just the height is replaced, which
    // NewPhraseMenu and SetGridSize count on.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(option.fontMetrics.height());
    return size;
  }
};

// A phrase menu: a hidden, sorted list of one-line entries.
QListWidget* NewPhraseMenu(QWidget* parent) {
  auto* list = new QListWidget(parent);
  // setItemDelegate does not take ownership, so the list is made the delegate's parent and deletes
  // it.
  list->setItemDelegate(new OneLineItemDelegate(list));
  list->setUniformItemSizes(true);
  // Entries go to their sorted place, so a row number says nothing about the order of adding, and
  // a row noted earlier may hold another entry after the next AddEntry.
  list->setSortingEnabled(true);
  // Without tracking, moves arrive only while a button is held, and the hover hints would not
  // appear.
  list->setMouseTracking(true);
  list->hide();
  return list;
}

// A label that shows a picture and lets the mouse through to nothing.
QLabel* NewImage(QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setAlignment(Qt::AlignCenter);
  l->setMouseTracking(true);
  return l;
}

}  // namespace

void ListPhraseMenu::Clear() { list_->clear(); }

void ListPhraseMenu::AddEntry(const std::string& text, int itemData) {
  auto* item = new QListWidgetItem(QString::fromStdString(text));
  // The number is attached before the list takes the item, because sorting may put the item in any
  // row and it could not be found again as the last one.
  item->setData(Qt::UserRole, itemData);
  list_->addItem(item);
}

int ListPhraseMenu::Count() const { return list_->count(); }
std::string ListPhraseMenu::EntryText(int i) const {
  QListWidgetItem* item = list_->item(i);
  // QListWidget::item gives null for a row outside the list, which becomes an empty text here.
  return item ? item->text().toStdString() : std::string();
}
int ListPhraseMenu::EntryData(int i) const {
  QListWidgetItem* item = list_->item(i);
  // A missing row answers 0, the same as an entry whose stored number is 0; check against Count
  // where the difference matters.
  return item ? item->data(Qt::UserRole).toInt() : 0;
}
void ListPhraseMenu::SelectEntry(int i) {
  // Rows outside the list are ignored, so neither the current row nor the callback is touched.
  if (i < 0 || i >= list_->count()) return;
  list_->setCurrentRow(i);
  // setCurrentRow does not emit itemClicked, so the effect of a choice has to be started by hand.
  // The menu over lstGrid is built with no callback, hence the test.
  if (onSelect_) onSelect_(i);
}

FrmMain::FrmMain(core::Texts& texts, core::Song& song, core::PhraseLibrary& library, const core::Settings& settings,
                 QWidget* parent)
    : QMainWindow(parent), texts_(texts), song_(song), library_(library), settings_(settings), twips_(this) {
  setWindowTitle(QStringLiteral("Quavlet"));
  japanese_ = texts_.language == core::Language::Japanese;
  LoadPictures();
  CreateControls();
  CreateMenus();
  qApp->installEventFilter(new CommandKeyWatcher(*this));
  ApplyFonts();
  for (int i = 0; i < core::CategoryCount; ++i)
    phraseMenus_[i] = std::make_unique<ListPhraseMenu>(lstPhrase[i], [this, i](int row) { SelectPhraseMenuEntry(i, row); });
  cellMenu_ = std::make_unique<ListPhraseMenu>(lstGrid, nullptr);
  drag_ = new quavlet::ui::DragManager(this);
  // Drags over the controls that explain themselves show their hint.
  auto hintOnDrag = [this](QWidget* target, const std::string* hint) {
    drag_->registerTarget(
        target, [this, hint](const quavlet::ui::DragSource&, QPoint, int) { ShowInfo(*hint); }, nullptr);
  };
  hintOnDrag(sspEraser, &texts_.HintEraser);
  hintOnDrag(imgPointer, &texts_.HintPointer);
  hintOnDrag(imgRandom, &texts_.HintShaker);
  hintOnDrag(hsbTempo, &texts_.HintTempo);
  hintOnDrag(sscPlayStop, &texts_.HintPlayStop);
  hintOnDrag(sscRewind, &texts_.HintRewind);
  QSize client = twips_.Rect(0, 0, kClientWidth, kClientHeight).size();
  resize(client.width(), client.height() + menuBar()->sizeHint().height());
  move(twips_.ToPixelsX(kClientLeft), twips_.ToPixelsY(kClientTop));
}

FrmMain::~FrmMain() = default;

// Each view is this same window, so the returned set is valid just as long as the window lives.
core::Views FrmMain::CoreViews() {
  core::Views v;
  v.songMap = this;
  v.prompter = this;
  v.pointer = this;
  v.messageBar = this;
  v.mainMenu = this;
  v.mainWindow = this;
  v.tempoSlider = this;
  return v;
}

QRect FrmMain::TwipsRect(double l, double t, double w, double h) const { return twips_.Rect(l, t, w, h); }

// Has to run before CreateControls, which puts imgPointerV and imgBlack straight into labels.
void FrmMain::LoadPictures() {
  imgPlay = LoadPicture("play", QSize(12, 12));
  imgPlay0 = LoadPicture("play_hollow", QSize(12, 12));
  imgStop = LoadPicture("stop", QSize(12, 12));
  imgPointerV = LoadPicture("pointer_down", QSize(15, 13));
  imgPointerA = LoadPicture("pointer_up", QSize(15, 13));
  imgPointerD = LoadPicture("pointer_right", QSize(15, 13));
  imgPointerE = LoadPicture("pointer_left", QSize(15, 13));
  imgRed = LoadPicture("lamp_red", QSize(8, 8));
  imgBlack = LoadPicture("lamp_black", QSize(8, 8));
  imgProhibit = LoadPicture("no_entry", QSize(32, 32));
  imgEraserDrag = LoadPicture("eraser_drag", QSize(16, 16));
  setWindowIcon(QIcon(LoadPicture("program_icon", QSize(32, 32))));
}

void FrmMain::CreateControls() {
  client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  SetBack(client, kWindowBack);
  client->setMouseTracking(true);
  client->installEventFilter(this);
  setCentralWidget(client);

  auto newPanel = [this](QWidget* parent, QRect r) {
    auto* p = new ThreeDPanel(parent);
    p->setGeometry(r);
    p->setBackColor(kPanelBack);
    p->setMouseTracking(true);
    p->installEventFilter(this);
    return p;
  };

  for (int i = 0; i < core::CategoryCount; ++i) {
    sspPhrase[i] = newPanel(client, TwipsRect(120 + 840 * i, 30, 792, 906));
    sspPhrase[i]->setObjectName(QStringLiteral("sspPhrase%1").arg(i));
    sspPhrase[i]->setForeColor(kBlue);
    sspPhrase[i]->setAlignment(ThreeDPanel::Align::kCenterBottom);
    sspInst[i] = newPanel(sspPhrase[i], TwipsRect(60, 60, 672, 606));
    sspInst[i]->setBevelOuter(ThreeDPanel::Bevel::kInset);
    imgInst[i] = NewImage(sspInst[i]);
    imgInst[i]->setGeometry(TwipsRect(140, 80, 372, 372));
    imgInst[i]->setObjectName(QStringLiteral("imgInst%1").arg(i));
    imgInst[i]->installEventFilter(this);
    new quavlet::ui::FocusMark(imgInst[i], 3);
    lblPhrase[i] = new QLabel(QStringLiteral(" "), sspPhrase[i]);
    lblPhrase[i]->setGeometry(TwipsRect(60, 612, 672, 180));
    lblPhrase[i]->setAlignment(Qt::AlignCenter);
    lblPhrase[i]->setAttribute(Qt::WA_TranslucentBackground);
    lblPhrase[i]->setMouseTracking(true);
    lblPhrase[i]->installEventFilter(this);
    lstPhrase[i] = NewPhraseMenu(client);
    lstPhrase[i]->setObjectName(QStringLiteral("lstPhrase%1").arg(i));
    lstPhrase[i]->setGeometry(TwipsRect(120 + 840 * i, 930, 1335, 1650));
    lstPhrase[i]->setProperty("tag", QStringLiteral("PhraseList"));
    lstPhrase[i]->installEventFilter(this);
    lstPhrase[i]->viewport()->installEventFilter(this);
    connect(lstPhrase[i], &QListWidget::itemClicked, this,
            [this, i](QListWidgetItem* item) { SelectPhraseMenuEntry(i, lstPhrase[i]->row(item)); });
    // Moving through an open menu with the keys selects as a click does.
    connect(lstPhrase[i], &QListWidget::currentRowChanged, this, [this, i](int row) {
      if (row >= 0 && lstPhrase[i]->isVisible()) SelectPhraseMenuEntry(i, row);
    });
    connect(lstPhrase[i], &QListWidget::itemDoubleClicked, this, [this, i](QListWidgetItem* item) {
      SelectPhraseMenuEntry(i, lstPhrase[i]->row(item));
      ClosePhraseMenu(i);
    });
  }

  sspEraser = newPanel(client, TwipsRect(6840, 30, 705, 900));
  sspEraser->setObjectName(QStringLiteral("sspEraser"));
  sspEraser->setCaption(QStringLiteral("Eraser"));
  sspEraser->setForeColor(kBlue);
  sspEraser->setAlignment(ThreeDPanel::Align::kCenterBottom);
  imgEraser = NewImage(sspEraser);
  imgEraser->setObjectName(QStringLiteral("imgEraser"));
  imgEraser->setGeometry(TwipsRect(120, 120, 480, 480));
  imgEraser->setPixmap(LoadPicture("eraser", QSize(20, 20)));
  imgEraser->installEventFilter(this);

  sspGrid = newPanel(client, TwipsRect(60, 966, 7488, 3264));
  sspGrid->setObjectName(QStringLiteral("sspGrid"));
  imgPointer = NewImage(sspGrid);
  imgPointer->setObjectName(QStringLiteral("imgPointer"));
  imgPointer->setGeometry(TwipsRect(640, 48, 180, 156));
  imgPointer->setPixmap(imgPointerV);
  imgPointer->installEventFilter(this);

  grdSongMap = new Grid(client);
  grdSongMap->setObjectName(QStringLiteral("grdSongMap"));
  grdSongMap->setFrameShape(QFrame::NoFrame);
  grdSongMap->setGeometry(TwipsRect(120, 1170, 7356, 2988));
  grdSongMap->setRows(core::MapRows);
  grdSongMap->setCols(core::MapColumns);
  grdSongMap->setProperty("tag", QStringLiteral("SongMap"));
  grdSongMap->installEventFilter(this);
  connect(grdSongMap, &Grid::mouseMoved, this,
          [this](Qt::MouseButtons, Qt::KeyboardModifiers, QPoint pos) { ShowSongMapHint(pos); });
  for (int r = 0; r < core::MapRows; ++r) grdSongMap->setText(r, 0, Q(std::string(core::TrackName(r))));
  for (int c = 1; c < core::MapColumns; ++c) grdSongMap->setText(0, c, QString::number(c));

  lstGrid = NewPhraseMenu(client);
  lstGrid->setObjectName(QStringLiteral("lstGrid"));
  lstGrid->setGeometry(TwipsRect(6000, 2280, 1335, 1380));
  lstGrid->installEventFilter(this);
  lstGrid->viewport()->installEventFilter(this);

  sspRandom = newPanel(client, TwipsRect(120, 4380, 645, 645));
  sspRandom->setObjectName(QStringLiteral("sspRandom"));
  imgRandom = NewImage(sspRandom);
  imgRandom->setObjectName(QStringLiteral("imgRandom"));
  imgRandom->setGeometry(TwipsRect(90, 90, 480, 480));
  imgRandom->setPixmap(LoadPicture("shaker", QSize(20, 20)));
  imgRandom->installEventFilter(this);

  sspTempo = newPanel(client, TwipsRect(960, 4500, 4152, 372));
  sspTempo->setObjectName(QStringLiteral("sspTempo"));
  sspTempo->setCaption(QStringLiteral("Tempo: 120"));
  sspTempo->setForeColor(kBlue);
  sspTempo->setAlignment(ThreeDPanel::Align::kLeftMiddle);
  imgTempo = NewImage(sspTempo);
  imgTempo->setGeometry(TwipsRect(1200, 130, 132, 132));
  imgTempo->setPixmap(imgBlack);
  hsbTempo = new quavlet::ui::HScrollBar(sspTempo);
  hsbTempo->setObjectName(QStringLiteral("hsbTempo"));
  hsbTempo->setGeometry(TwipsRect(1440, 60, 2652, 252));
  hsbTempo->setRange(30, 280);
  hsbTempo->setValue(120);
  hsbTempo->setSingleStep(1);
  hsbTempo->setPageStep(10);
  hsbTempo->setFocusPolicy(Qt::StrongFocus);
  hsbTempo->installEventFilter(this);
  connect(hsbTempo, &QScrollBar::valueChanged, this, &FrmMain::tempoChanged);

  sscRewind = new ThreeDButton(client);
  sscRewind->setObjectName(QStringLiteral("sscRewind"));
  sscRewind->setGeometry(TwipsRect(5640, 4500, 492, 372));
  sscRewind->setPicture(LoadPicture("rewind", QSize(12, 12)));
  sscRewind->installEventFilter(this);
  connect(sscRewind, &QAbstractButton::clicked, this, &FrmMain::rewindClicked);
  sscPlayStop = new ThreeDButton(client);
  sscPlayStop->setObjectName(QStringLiteral("sscPlayStop"));
  sscPlayStop->setGeometry(TwipsRect(6360, 4500, 852, 372));
  sscPlayStop->installEventFilter(this);
  connect(sscPlayStop, &QAbstractButton::clicked, this, &FrmMain::playStopClicked);

  sspInfo = newPanel(client, TwipsRect(0, 5190, 7575, 450));
  sspInfo->setObjectName(QStringLiteral("sspInfo"));
  sspInfo->setForeColor(kPurple);
  sspInfo->setAlignment(ThreeDPanel::Align::kLeftMiddle);
  sspInfo->setBevelOuter(ThreeDPanel::Bevel::kInset);
  lblInfo = new QLabel(sspInfo);
  lblInfo->setObjectName(QStringLiteral("lblInfo"));
  lblInfo->setGeometry(TwipsRect(60, 60, 7452, 324));
  lblInfo->setAttribute(Qt::WA_TranslucentBackground);
  lblInfo->setMouseTracking(true);
  lblInfo->installEventFilter(this);
  txtSongTitle = new QLineEdit(sspInfo);
  txtSongTitle->setObjectName(QStringLiteral("txtSongTitle"));
  txtSongTitle->setGeometry(TwipsRect(1200, 60, 6252, 360));
  txtSongTitle->installEventFilter(this);
  txtSongTitle->hide();
  connect(txtSongTitle, &QLineEdit::textChanged, this,
          [this](const QString& text) {
            song_.SongTitle = std::string(platform::text::Utf8Prefix(text.toStdString(), core::kTitleLimit));
          });

  tmrTempo = new QTimer(this);
  tmrTempo->setInterval(125);

  // The song map comes first when tabbing, then the palette (one icon of
  // it, see SetPaletteTabStop).
  // (Tab order is kept only among widgets that take the focus by Tab.)
  for (auto* icon : imgInst) icon->setFocusPolicy(Qt::TabFocus);
  setTabOrder(grdSongMap, imgInst[0]);
  for (int i = 0; i + 1 < core::CategoryCount; ++i) setTabOrder(imgInst[i], imgInst[i + 1]);
  setTabOrder(imgInst[core::CategoryCount - 1], hsbTempo);
  SetPaletteTabStop(0);
  setTabOrder(hsbTempo, sscRewind);
  setTabOrder(sscRewind, sscPlayStop);
  // Stacking, bottom to top: the bottom row, the song map, the message bar
  // (which a window too short for both would otherwise hide under the map)
  // and the phrase menus over everything.
  grdSongMap->raise();
  sspInfo->raise();
  for (auto* l : lstPhrase) l->raise();
  lstGrid->raise();
}

void FrmMain::CreateMenus() {
  QMenuBar* bar = menuBar();
  auto item = [](QMenu* menu, const char* text, QKeySequence key = {}) {
    QAction* a = menu->addAction(QString::fromUtf8(text));
    if (!key.isEmpty()) a->setShortcut(key);
    return a;
  };
  mnuFile = bar->addMenu(QStringLiteral("&File"));
  mnuFileItem = {item(mnuFile, "&New File"), item(mnuFile, "&Open", QKeySequence(Qt::CTRL | Qt::Key_F12)),
                 mnuFile->addSeparator(), item(mnuFile, "&Save", QKeySequence(Qt::SHIFT | Qt::Key_F12)),
                 item(mnuFile, "Save &As", QKeySequence(Qt::Key_F12)), mnuFile->addSeparator(),
                 item(mnuFile, "Save SMF"), mnuFile->addSeparator(), item(mnuFile, "E&xit Quavlet")};
  mnuFileSaveAudio = new QAction(QStringLiteral("Save Audio..."), mnuFile);
  mnuFile->insertAction(mnuFileItem[7], mnuFileSaveAudio);
  mnuEdit = bar->addMenu(QStringLiteral("&Edit"));
  mnuEditItem = {item(mnuEdit, "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X)),
                 item(mnuEdit, "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C)),
                 item(mnuEdit, "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V)),
                 mnuEdit->addSeparator(),
                 item(mnuEdit, "Cut Frame"),
                 item(mnuEdit, "Copy Frame"),
                 item(mnuEdit, "Paste to Frame"),
                 item(mnuEdit, "Instert to Frame")};
  mnuEditItem[2]->setEnabled(false);
  mnuEdit->addSeparator();
  mnuEditUndo = item(mnuEdit, "Undo", QKeySequence(Qt::CTRL | Qt::Key_Z));
  mnuEditRedo = item(mnuEdit, "Redo");
  mnuEditRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  mnuEditUndo->setEnabled(false);
  mnuEditRedo->setEnabled(false);
  mnuEdit->addSeparator();
  mnuEditRandomFrame = item(mnuEdit, "&Random Frame", QKeySequence(Qt::CTRL | Qt::Key_R));
  mnuEditShakeSong = item(mnuEdit, "&Shake Song", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
  connect(mnuEditRandomFrame, &QAction::triggered, this, &FrmMain::randomFrameCommand);
  connect(mnuEditShakeSong, &QAction::triggered, this, &FrmMain::shakeSongCommand);
  connect(mnuFileSaveAudio, &QAction::triggered, this, &FrmMain::saveAudioCommand);
  connect(mnuEditUndo, &QAction::triggered, this, &FrmMain::undoCommand);
  connect(mnuEditRedo, &QAction::triggered, this, &FrmMain::redoCommand);
  mnuVisual = bar->addMenu(QStringLiteral("&View"));
  mnuVisualItem = {item(mnuVisual, "Restore Grid Size"), item(mnuVisual, "Small Grid"),
                   item(mnuVisual, "Show Inst. Icons")};
  mnuSetting = bar->addAction(QStringLiteral("&Settings"));
  mnuHelp = bar->addMenu(QStringLiteral("&Help"));
  mnuHelpItem = {item(mnuHelp, "&Contents"), item(mnuHelp, "&Search for Help on..."),
                 item(mnuHelp, "&How to Use Help"), mnuHelp->addSeparator(), item(mnuHelp, "&About Quavlet...")};

  for (int i = 0; i < static_cast<int>(mnuFileItem.size()); ++i)
    connect(mnuFileItem[i], &QAction::triggered, this, [this, i] { emit fileCommand(i); });
  for (int i = 0; i < static_cast<int>(mnuEditItem.size()); ++i)
    connect(mnuEditItem[i], &QAction::triggered, this, [this, i] { emit editCommand(i); });
  for (int i = 0; i < static_cast<int>(mnuVisualItem.size()); ++i)
    connect(mnuVisualItem[i], &QAction::triggered, this, [this, i] {
      if (i == 0 || i == 1) SetGridSize(i == 0 ? 1 : 0);
      emit viewCommand(i);
    });
  for (int i = 0; i < static_cast<int>(mnuHelpItem.size()); ++i)
    connect(mnuHelpItem[i], &QAction::triggered, this, [this, i] { emit helpCommand(i); });
  connect(mnuSetting, &QAction::triggered, this, [this] {
    CloseTitleEditor();
    emit settingsCommand();
  });
  for (QMenu* m : {mnuFile, mnuEdit, mnuVisual, mnuHelp})
    connect(m, &QMenu::aboutToShow, this, [this, m] { MenuOpening(m); });
}

void FrmMain::MenuOpening(QMenu* menu) {
  // Opening a menu closes the title editor first, keeping what was typed.
  CloseTitleEditor();
  // The menu title still contains its mnemonic mark, so for the File menu the stored message
  // begins with "&File".
  ShowInfo(menu->title().toStdString() + " " + texts_.TxtMenu);
  // aboutToShow comes before the menu appears, which leaves receivers time to enable or disable
  // entries.
  if (menu == mnuEdit) emit editMenuOpening();
}

void FrmMain::ApplyFonts() {
  QFont serif75 = WindowFont(QStringLiteral("Times New Roman"), 7.5);
  for (auto* p : sspPhrase) p->setFont(serif75);
  sspEraser->setFont(serif75);
  sspGrid->setFont(WindowFont(QStringLiteral("System"), 9.75, true));
  grdSongMap->setFont(WindowFont(QStringLiteral("Times New Roman"), 9));
  sspTempo->setFont(WindowFont(QStringLiteral("Times New Roman"), 10.5));
  QFont sans975 = WindowFont(QStringLiteral("MS Sans Serif"), 9.75);
  sspInfo->setFont(sans975);
  txtSongTitle->setFont(sans975);
  QFont listFont = WindowFont(QStringLiteral("MS Sans Serif"), 8.25);
  for (auto* l : lstPhrase) l->setFont(listFont);
  lstGrid->setFont(listFont);
}

int FrmMain::HeaderRowHeight() const { return grdSongMap->rowHeight(0); }
int FrmMain::HeaderColumnWidth() const { return grdSongMap->colWidth(0); }

// Lays out everything that depends on font measurements, and returns the pointer to its left
// limit. The scale multiplies the text part of a song map column: 1 shows picture and text, 0 the
// picture alone.
void FrmMain::SetGridSize(int scale) {
  // Pictures of the palette, the eraser and the shaker: 20 x 20, centred.
  auto centre20 = [](QLabel* image, QWidget* container) {
    // Whole number division puts an odd spare pixel at the right or bottom: a container 45 wide
    // gives x = 12 and leaves 13 on the right.
    image->setGeometry((container->width() - 20) / 2, (container->height() - 20) / 2, 20, 20);
  };
  for (int i = 0; i < core::CategoryCount; ++i) centre20(imgInst[i], sspInst[i]);
  centre20(imgEraser, sspEraser);
  centre20(imgRandom, sspRandom);
  // Phrase menus: as wide as a sample file name plus 400 twips, eight
  // lines of text high inside their frame, so that eight entries show.
  auto sizeList = [this](QListWidget* list) {
    QFontMetrics fm(list->font());
    int w = fm.horizontalAdvance(QStringLiteral("wwWwwwww.mid")) + twips_.ToPixelsX(400);
    // Relies on OneLineItemDelegate making a row exactly one line high. A 13 pixel font with a 1
    // pixel frame gives 8 * 13 + 2 = 106.
    int h = 8 * fm.height() + 2 * list->frameWidth();
    list->resize(w, h);
  };
  for (auto* l : lstPhrase) sizeList(l);
  sizeList(lstGrid);
  // Song map cells.
  QFontMetrics gm(grdSongMap->font());
  grdSongMap->setRowHeight(0, gm.height() + 2);
  // Equal to the 20 pixel pictures that SetCellPicture puts into the cells.
  for (int r = 1; r < core::MapRows; ++r) grdSongMap->setRowHeight(r, 20);
  // The name in row 3, with a space on both sides, is the sample for the whole header column; the
  // other names are not measured.
  grdSongMap->setColWidth(
      0, gm.horizontalAdvance(QStringLiteral(" %1 ").arg(Q(std::string(core::TrackName(3))))) + 2);
  // If the sample text is 60 pixels wide, scale 1 gives 20 + 62 = 82 and scale 0 gives 20.
  int frameWidth = 20 + (gm.horizontalAdvance(QStringLiteral("ooOom303")) + 2) * scale;
  for (int c = 1; c < core::MapColumns; ++c) grdSongMap->setColWidth(c, frameWidth);
  // The limits depend on the header column width set above, and the pointer move depends on the
  // limits, so this order must hold.
  UpdatePointerLimits();
  MovePointer(PointerLeftLimit);
  // Title editor: right of "Song Title: " in the message bar's font.
  QFontMetrics im(sspInfo->font());
  // Depends on the label text and its font, so a change of either needs this function again. The
  // width below is kept at 1 or more for narrow windows.
  txtSongTitle->move(im.horizontalAdvance(Q(texts_.TxtSongTitle)) + 4, txtSongTitle->y());
  txtSongTitle->resize(std::max(1, client->width() - txtSongTitle->x() - 4), txtSongTitle->height());
}

void FrmMain::UpdatePointerLimits() {
  // The pointer is a child of sspGrid, so the limits are in that panel's coordinates; base is how
  // far the map lies to the right of the panel's edge. With base 4, a header of 50 and a line of
  // 1, the left limit is 4 + 50 + 1 - 7 = 48.
  int base = grdSongMap->x() - sspGrid->x();
  PointerLeftLimit = base + HeaderColumnWidth() + grdSongMap->gridLineWidth() - 7;
  PointerRightLimit = base + grdSongMap->width() - 7;
}

void FrmMain::MovePointer(int x) {
  // The stored position and the label change together here. The value is not checked against the
  // limits; that is up to the caller.
  PointerPosition = x;
  imgPointer->move(x, imgPointer->y());
}

void FrmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The window learns its frame when it is first exposed in it.
  if (QWindow* handle = windowHandle()) {
    // A window can be shown repeatedly; removing before installing leaves one filter on the
    // handle.
    handle->removeEventFilter(this);
    handle->installEventFilter(this);
  }
  // True just until the first showing or an explicit SetPlacement, so a given placement is not
  // overwritten by the design size.
  if (designSize_) {
    // The menu bar's height is known only now: make the client area exactly
    // its design size.
    designSize_ = false;
    QSize want = twips_.Rect(0, 0, kClientWidth, kClientHeight).size();
    // Adds the shortfall of the client area to the window's present size, so whatever the menu bar
    // takes is kept: a client 5 pixels too low makes the window 5 pixels higher.
    resize(width() + want.width() - client->width(), height() + want.height() - client->height());
  }
}

void FrmMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  ResizeControls();
}

void FrmMain::ResizeControls() {
  // A resize may arrive before CreateControls has made the client area, and then there is nothing
  // to lay out.
  if (!client) return;
  const int W = client->width();
  const int H = client->height();
  const int px32 = 32;
  // The message bar is the last row of the window; in a window lower than
  // the bar itself, its top stays in sight.
  sspInfo->setGeometry(0, std::max(0, H - sspInfo->height()), W, sspInfo->height());
  const int gap60 = twips_.ToPixelsY(60), gap120 = twips_.ToPixelsY(120), gap180 = twips_.ToPixelsY(180);
  // 1. The bottom row follows the window's bottom while cells remain.
  int T = H - sspInfo->height() - sspRandom->height() - gap60;
  // At least 32 pixels of cells must remain below the header row; otherwise the bottom row stays
  // where it was. At the design height T is 5640 - 450 - 645 - 60 = 4485 twips, which ends the row
  // 60 above the message bar.
  if (T > grdSongMap->y() + HeaderRowHeight() + px32) {
    sspRandom->move(sspRandom->x(), T);
    sspTempo->move(sspTempo->x(), T + gap120);
    sscRewind->move(sscRewind->x(), T + gap120);
    sscPlayStop->move(sscPlayStop->x(), T + gap120);
  }
  // 2. Grid height.
  int G = H - sspInfo->height() - sspRandom->height() - gap180 - grdSongMap->y();
  // The map ends 120 twips above the bottom row: at the design height G is 3195, so it reaches
  // from 1170 to 4365. The panel behind it goes 60 further, and its height is counted from its
  // own, higher top.
  if (G > HeaderRowHeight() + px32) {
    grdSongMap->resize(grdSongMap->width(), G);
    sspGrid->resize(sspGrid->width(), G + twips_.ToPixelsY(60) - sspGrid->y() + grdSongMap->y());
  }
  // 3. Grid width.
  int V = W - twips_.ToPixelsX(120) - grdSongMap->x();
  // Leaves 120 twips at the right of the map and 60 at the right of the panel behind it. Too
  // narrow a window keeps the last width.
  if (V > HeaderColumnWidth() + px32) {
    grdSongMap->resize(V, grdSongMap->height());
    sspGrid->resize(V + twips_.ToPixelsX(60) - sspGrid->x() + grdSongMap->x(), sspGrid->height());
  }
  // 4. Pointer limits.
  UpdatePointerLimits();
  // 5. Title editor and the click area of the message bar.
  txtSongTitle->resize(std::max(1, W - txtSongTitle->x() - 4), txtSongTitle->height());
  lblInfo->resize(std::max(1, W - 8), lblInfo->height());
}

// Takes x measured from the map's left edge and adds up column widths from the first visible
// column. With a header of 50, lines of 1 and columns of 82, x = 50 gives 0 and x = 100 gives
// leftCol. The result 0 stands for the header as well as for a place beyond the last column.
int FrmMain::ColumnAtX(int x) const {
  const int line = grdSongMap->gridLineWidth();
  int edge = HeaderColumnWidth() + line;
  if (x < edge) return 0;
  for (int c = grdSongMap->leftCol(); c < core::MapColumns; ++c) {
    edge += grdSongMap->colWidth(c) + line;
    if (x < edge) return c;
  }
  return 0;
}

// Works like ColumnAtX, downwards from the first visible row. With a header of 17, lines of 1 and
// rows of 20, y = 40 lies past the edge at 39 and gives topRow + 1.
int FrmMain::RowAtY(int y) const {
  const int line = grdSongMap->gridLineWidth();
  int edge = HeaderRowHeight() + line;
  if (y < edge) return 0;
  for (int r = grdSongMap->topRow(); r < core::MapRows; ++r) {
    edge += grdSongMap->rowHeight(r) + line;
    if (y < edge) return r;
  }
  return 0;
}

// Gives the left edge in client area coordinates, unlike ColumnAtX, whose x starts at the map.
// With the map at 8, a header of 50, lines of 1 and columns of 82, column leftCol + 2 begins at 59
// + 2 * 83 = 225. A column scrolled off to the left gets the edge of the first visible one.
int FrmMain::ColumnLeft(int column) const {
  const int line = grdSongMap->gridLineWidth();
  int x = grdSongMap->x() + HeaderColumnWidth() + line;
  for (int c = grdSongMap->leftCol(); c < column && c < core::MapColumns; ++c)
    x += grdSongMap->colWidth(c) + line;
  return x;
}

// Also in client area coordinates, and without the grid line below the row. With the map at 78, a
// header of 17, lines of 1 and rows of 20, row topRow + 1 ends at 96 + 21 + 20 = 137.
int FrmMain::RowBottom(int row) const {
  const int line = grdSongMap->gridLineWidth();
  int y = grdSongMap->y() + HeaderRowHeight() + line;
  int first = grdSongMap->topRow();
  // A row scrolled off the top answers with the bottom of the first visible row, so the result
  // stays within the map.
  if (row < first) return y + grdSongMap->rowHeight(first);
  for (int r = first; r < row && r < core::MapRows; ++r) y += grdSongMap->rowHeight(r) + line;
  return y + grdSongMap->rowHeight(std::min(row, core::MapRows - 1));
}

// --- message bar ---

void FrmMain::ShowInfo(const std::string& text) {
  // Kept beside the caption so that InfoText returns exactly what was passed in, mnemonic marks
  // included.
  info_ = text;
  sspInfo->setCaption(Q(text));
}

std::string FrmMain::InfoText() const { return info_; }

std::string FrmMain::PhraseMenuHint() const {
  // A long database path loses its beginning, so that its end, the folders
  // nearest the phrases, stays in sight; an "&" in it shows as it is.
  const QString head = Q(texts_.HintPhraseMenu + " (");
  const QString tail = QStringLiteral(")");
  const QFontMetrics fm(sspInfo->font());
  // Measured without the mnemonic marks, since they take no room on the screen. If the caption is
  // 400 wide and the fixed parts need 150, the path gets 250.
  const int room = sspInfo->captionWidth() - fm.horizontalAdvance(quavlet::ui::StripMnemonics(head) + tail);
  const QString path = fm.elidedText(Q(settings_.DataPath), Qt::ElideLeft, std::max(0, room));
  // Escaping comes after shortening: doubled earlier, each "&" would be measured twice and a pair
  // could be cut in two.
  return (head + quavlet::ui::EscapeMnemonics(path) + tail).toStdString();
}

void FrmMain::ShowSongMapHint(QPoint pos) {
  // A playing message outranks the hints, so moving over the map does not wipe it out.
  if (!NowPlayingText.empty()) {
    ShowInfo(NowPlayingText);
    return;
  }
  int f = ColumnAtX(pos.x());
  int t = RowAtY(pos.y());
  // The header row names a frame and the header column a track; the corner and the song cells
  // inside fall through to the general hint.
  if (t == 0 && f >= 1 && f <= 40) {
    ShowInfo(texts_.HintSongMapDoubleClick + " " + texts_.TxtFrame + core::NumberText(f) + " " + texts_.TxtIsPlayed);
  } else if (f == 0 && t >= 1 && t <= 4) {
    ShowInfo(texts_.HintSongMapDoubleClick + " " + std::string(core::TrackName(t)) + " " + texts_.TxtIsPlayed);
  } else if (f == 0 && (t == 5 || t == 6)) {
    ShowInfo(texts_.HintSongMapDoubleClick + " " + std::string(core::TrackName(t)) + " " + texts_.TxtTrack + " " +
             texts_.TxtIsPlayed);
  } else {
    ShowInfo(texts_.HintSongMap);
  }
}

void FrmMain::ShowPaletteIconHint(int i, bool focused) {
  if (!NowPlayingText.empty() && PlayTarget < 0) ShowInfo(NowPlayingText);
  else if (library_.SelectedPhrase[i].empty()) ShowInfo(texts_.CategoryName[i] + texts_.HintNoPhrase);
  else ShowInfo(texts_.CategoryName[i] + (focused ? texts_.HintPhraseKeys : texts_.HintPhrase));
}

void FrmMain::ShowHoverMessage(QObject* o, QPoint pos) {
  if (o == client) {
    ShowInfo(NowPlayingText);
    return;
  }
  for (int i = 0; i < core::CategoryCount; ++i) {
    if (o == imgInst[i]) {
      ShowPaletteIconHint(i, false);
      return;
    }
    if (o == lblPhrase[i]) {
      bool selected = !library_.SelectedPhrase[i].empty();
      if (selected && !IsPhraseMenuOpen(i)) ShowInfo(texts_.HintOpenMenu);
      else if (selected) ShowInfo(texts_.HintCloseMenu);
      else ShowInfo(texts_.HintNameNoPhrases);
      return;
    }
    if (o == lstPhrase[i] || o == lstPhrase[i]->viewport()) {
      ShowInfo(PhraseMenuHint());
      return;
    }
  }
  if (o == lstGrid || o == lstGrid->viewport()) {
    ShowInfo(PhraseMenuHint());
  } else if (o == imgEraser) {
    ShowInfo(texts_.HintEraser);
  } else if (o == grdSongMap) {
    ShowSongMapHint(pos);
  } else if (o == imgPointer) {
    ShowInfo(texts_.HintPointer);
  } else if (o == imgRandom) {
    ShowInfo(texts_.HintShaker);
  } else if (o == lblInfo) {
    if (txtSongTitle->isVisible()) ShowInfo(texts_.TxtSongTitle);
    else
      ShowInfo(texts_.TxtSongTitle + "\"" + quavlet::ui::EscapeMnemonics(Q(song_.SongTitle)).toStdString() + "\" " +
               texts_.HintClickToEdit);
  }
}

bool FrmMain::IsCommandKey(const QKeyEvent& key) const {
  const QKeySequence pressed(key.keyCombination());
  for (const QAction* action : findChildren<QAction*>())
    if (action->shortcuts().contains(pressed)) return true;
  return false;
}

CommandKeyWatcher::CommandKeyWatcher(FrmMain& window) : QObject(&window), window_(window) {}

bool CommandKeyWatcher::eventFilter(QObject* o, QEvent* e) {
  // Before a key is tried as a shortcut, its receiver is asked whether it
  // takes the key itself (a text field takes Ctrl+X for its text). This
  // looks on at that question, for any widget of the window.
  if (e->type() != QEvent::ShortcutOverride) return false;
  const auto* widget = qobject_cast<QWidget*>(o);
  const auto* window = qobject_cast<QWindow*>(o);
  const bool ours = (widget && widget->window() == &window_) || (window && window == window_.windowHandle());
  if (ours && window_.IsCommandKey(*static_cast<QKeyEvent*>(e))) emit window_.commandStatesNeeded();
  return false;
}

bool FrmMain::eventFilter(QObject* o, QEvent* e) {
  if (o == windowHandle()) {
    // Only the window's exposure is watched there; its input goes on to
    // the controls.
    if (e->type() == QEvent::Expose && pendingPlacement_ && windowHandle()->isExposed()) {
      core::PixelRect r = *pendingPlacement_;
      pendingPlacement_.reset();
      ApplyPlacement(r);
    }
    return false;
  }
  switch (e->type()) {
    case QEvent::MouseMove: {
      ShowHoverMessage(o, static_cast<QMouseEvent*>(e)->position().toPoint());
      // Like the control under the mouse alone, the parents of a picture or
      // panel do not hear about the move; lists handle their own moves.
      auto* w = qobject_cast<QWidget*>(o);
      bool list = w && (qobject_cast<QListWidget*>(w) || qobject_cast<QListWidget*>(w->parentWidget()));
      if (!list && o != client) return true;
      break;
    }
    case QEvent::Enter:
      if (o != grdSongMap) ShowHoverMessage(o, QPoint());
      break;
    case QEvent::FocusIn: {
      // Only a real move of the focus to a control explains it: the window
      // coming back to the front or a closed menu hands the focus back to the
      // control that already had it, and must not replace a message such as
      // "Song Now Playing." that the click which activated the window showed.
      Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
      if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
      if (o == grdSongMap) ShowInfo(texts_.HintSongMap);
      else if (o == lstGrid) ShowInfo(PhraseMenuHint());
      else if (o == hsbTempo) ShowInfo(texts_.HintTempo);
      else if (o == sscPlayStop) ShowInfo(texts_.HintPlayStop);
      else if (o == sscRewind) ShowInfo(texts_.HintRewind);
      else if (o == txtSongTitle) ShowInfo(texts_.TxtSongTitle);
      for (int i = 0; i < core::CategoryCount; ++i)
        if (o == imgInst[i]) ShowPaletteIconHint(i, true);
      break;
    }
    case QEvent::Show:
      if (o == txtSongTitle) emit titleEditorShown();
      break;
    case QEvent::Hide:
      if (o == txtSongTitle) emit titleEditorHidden();
      break;
    case QEvent::FocusOut:
      if (o == txtSongTitle) {
        txtSongTitle->hide();
      } else {
        for (int i = 0; i < core::CategoryCount; ++i)
          if (o == lstPhrase[i] && lstPhrase[i]->isVisible()) ClosePhraseMenu(i);
      }
      break;
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(e);
      if (o == lblInfo) {
        ToggleTitleEditor();
        return true;
      }
      for (int i = 0; i < core::CategoryCount; ++i) {
        if (o == lblPhrase[i]) {
          OpenOrClosePhraseMenu(i);
          return true;
        }
        if (o == lstPhrase[i]->viewport() && me->button() == Qt::RightButton) {
          ClosePhraseMenu(i);
          return true;
        }
      }
      break;
    }
    case QEvent::KeyPress: {
      int key = static_cast<QKeyEvent*>(e)->key();
      for (int i = 0; i < core::CategoryCount; ++i) {
        if (o == lstPhrase[i] && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
          ClosePhraseMenu(i);
          return true;
        }
      }
      break;
    }
    default:
      break;
  }
  return QMainWindow::eventFilter(o, e);
}

// --- title editor ---

void FrmMain::ToggleTitleEditor() {
  if (txtSongTitle->isVisible()) {
    CloseTitleEditor();
    return;
  }
  // Without the block, filling the field would fire textChanged and write the title back into the
  // song as if it had been typed.
  txtSongTitle->blockSignals(true);
  txtSongTitle->setText(Q(song_.SongTitle));
  txtSongTitle->blockSignals(false);
  txtSongTitle->show();
  txtSongTitle->raise();
  // The focus is needed for closing too: the field hides itself when it loses it.
  txtSongTitle->setFocus(Qt::MouseFocusReason);
}

void FrmMain::CloseTitleEditor() {
  // Hiding is all that is needed, as the song is updated while typing; the Hide event then sends
  // titleEditorHidden.
  if (txtSongTitle->isVisible()) txtSongTitle->hide();
}

// --- palette ---

bool FrmMain::IsPhraseMenuOpen(int category) const {
  return category >= 0 && category < core::CategoryCount && lstPhrase[category]->isVisible();
}

void FrmMain::OpenOrClosePhraseMenu(int i) {
  if (i < 0 || i >= core::CategoryCount) return;
  // A category without a selected phrase does not open, so a click on its name does nothing.
  if (!lstPhrase[i]->isVisible() && !library_.SelectedPhrase[i].empty()) {
    sspPhrase[i]->setForeColor(kRed);
    // Must come before the list takes the focus, or the menu itself would be all there is to find.
    RememberFocusBeforeMenu();
    lstPhrase[i]->show();
    lstPhrase[i]->raise();
    lstPhrase[i]->setFocus(Qt::MouseFocusReason);
    // Disabled after the focus has moved into the menu: disabling the map while it still held the
    // focus would make Qt pass the focus on along the tab order.
    grdSongMap->setEnabled(false);
  } else if (lstPhrase[i]->isVisible()) {
    sspPhrase[i]->setForeColor(kBlue);
    // Enabled before the menu is hidden, because HideMenuReturningFocus gives the focus only to an
    // enabled control.
    grdSongMap->setEnabled(true);
    HideMenuReturningFocus(lstPhrase[i]);
  }
}

bool FrmMain::IsAnyPhraseMenu(const QWidget* w) const {
  if (!w) return false;
  // The ancestor test covers the inner widgets of a list, such as its viewport.
  if (w == lstGrid || lstGrid->isAncestorOf(w)) return true;
  for (const QListWidget* list : lstPhrase)
    if (w == list || list->isAncestorOf(w)) return true;
  return false;
}

void FrmMain::RememberFocusBeforeMenu() {
  // Moving from one menu straight into another keeps the place the first
  // one came from.
  QWidget* focus = focusWidget();
  // No focus at all is stored as well; on closing, the song map then takes its place.
  if (!IsAnyPhraseMenu(focus)) focusBeforeMenu_ = focus;
}

void FrmMain::HideMenuReturningFocus(QListWidget* menu) {
  QWidget* focus = focusWidget();
  // If the focus is already outside the menu, the user put it there, and it is left alone.
  const bool holdsFocus = focus && (focus == menu || menu->isAncestorOf(focus));
  if (holdsFocus) {
    // Hidden with the focus, the menu would pass it on along the tab
    // order (to the tempo slider); it goes back where it came from, or to
    // the song map.
    QWidget* back = focusBeforeMenu_;
    focusBeforeMenu_.clear();
    // The remembered control may be unusable by now: a title editor, for instance, hid itself when
    // the menu took its focus. The song map is the fallback.
    if (!back || back == menu || !back->isVisible() || !back->isEnabled()) back = grdSongMap;
    // Moving the focus sends FocusOut to the list, which can close this menu through eventFilter
    // before the call returns; the hide below then changes nothing. If even the map is disabled,
    // the menu just gives the focus up.
    if (back->isVisible() && back->isEnabled()) back->setFocus(Qt::OtherFocusReason);
    else menu->clearFocus();
  }
  menu->hide();
}

void FrmMain::SelectPhraseMenuEntry(int i, int row) {
  QListWidgetItem* item = lstPhrase[i]->item(row);
  if (!item) return;
  std::string name = item->text().toStdString();
  library_.SelectedPhrase[i] = core::PhraseEntryPath(settings_, name);
  sspPhrase[i]->setCaption(Q(core::DisplayName(name)));
  int instrument = item->data(Qt::UserRole).toInt();
  instIcon_[i] = instrument;
  instPicture_[i] = core::IconPicture(instrument);
  imgInst[i]->setPixmap(LoadPicture(instPicture_[i], QSize(20, 20)));
}

void FrmMain::SetPaletteTabStop(int category) {
  if (category < 0 || category >= core::CategoryCount) return;
  for (int i = 0; i < core::CategoryCount; ++i) imgInst[i]->setFocusPolicy(i == category ? Qt::TabFocus : Qt::NoFocus);
}

void FrmMain::FocusPaletteIcon(int category) {
  if (category < 0 || category >= core::CategoryCount) return;
  SetPaletteTabStop(category);
  imgInst[category]->setFocus(Qt::TabFocusReason);
}

int FrmMain::FocusedPaletteIcon() const {
  const QWidget* focus = focusWidget();
  for (int i = 0; i < core::CategoryCount; ++i)
    if (focus == imgInst[i]) return i;
  return -1;
}

core::Picture FrmMain::InstPicture(int category) const {
  return category >= 0 && category < core::CategoryCount ? instPicture_[category] : core::Picture();
}

int FrmMain::InstIcon(int category) const {
  return category >= 0 && category < core::CategoryCount ? instIcon_[category] : core::kInstrumentNone;
}

void FrmMain::ClosePhraseMenu(int i) {
  if (i < 0 || i >= core::CategoryCount) return;
  sspPhrase[i]->setForeColor(kBlue);
  // The song map stays disabled while the focus went on into another
  // phrase menu.
  QWidget* focus = QApplication::focusWidget();
  bool intoAnotherMenu = false;
  // The parent is compared too, so focus on another menu's viewport also counts as being in that
  // menu.
  for (int k = 0; k < core::CategoryCount; ++k)
    if (k != i && (focus == lstPhrase[k] || (focus && focus->parentWidget() == lstPhrase[k]))) intoAnotherMenu = true;
  // Done before the menu is hidden, so that the map can receive the focus.
  if (!intoAnotherMenu) grdSongMap->setEnabled(true);
  HideMenuReturningFocus(lstPhrase[i]);
}

core::PhraseMenuView& FrmMain::PhraseMenu(int category) {
  // A reference cannot say "none", so a category out of range is moved to the nearest valid one:
  // -1 gives menu 0.
  return *phraseMenus_[static_cast<size_t>(std::clamp(category, 0, core::CategoryCount - 1))];
}

void FrmMain::ShowNoPhrase(int category) {
  if (category < 0 || category >= core::CategoryCount) return;
  sspPhrase[category]->setCaption(QStringLiteral("none"));
  instIcon_[category] = core::kInstrumentNone;
  instPicture_[category] = core::IconPicture(core::kInstrumentNone);
  imgInst[category]->setPixmap(LoadPicture(instPicture_[category], QSize(20, 20)));
  imgInst[category]->setProperty("dragIcon", QVariant());
}

// --- core::SongMapView ---

int FrmMain::CurrentRow() const { return grdSongMap->row(); }
int FrmMain::CurrentColumn() const { return grdSongMap->col(); }
void FrmMain::SetCurrentCell(int row, int column) { grdSongMap->setCurrentCell(row, column); }

void FrmMain::SetCellText(int row, int column, const std::string& text) {
  grdSongMap->setText(row, column, Q(text));
}

std::string FrmMain::CellText(int row, int column) const {
  return grdSongMap->text(row, column).toStdString();
}

core::Picture FrmMain::CellPicture(int row, int column) const {
  // Outside the map an empty picture is returned, matching SetCellPicture, which ignores such
  // cells.
  if (row < 0 || row >= core::MapRows || column < 0 || column >= core::MapColumns) return {};
  return cellPicture_[row][column];
}

void FrmMain::SetCellPicture(int row, int column, const core::Picture& picture) {
  if (row < 0 || row >= core::MapRows || column < 0 || column >= core::MapColumns) return;
  // The grid receives a finished pixmap, so the picture's description is kept here for CellPicture
  // to return. Both must be changed together, through this function.
  cellPicture_[row][column] = picture;
  grdSongMap->setPicture(row, column, LoadPicture(picture, QSize(20, 20)));
}

void FrmMain::SetScrollPosition(int topRow, int leftColumn) {
  grdSongMap->setTopRow(topRow);
  grdSongMap->setLeftCol(leftColumn);
}

// --- core::CaptionSink ---

void FrmMain::SetCaption(std::string_view control, int index, const std::string& text) {
  QString t = Q(text);
  auto at = [index](auto& array) -> QAction* {
    return index >= 0 && index < static_cast<int>(array.size()) ? array[static_cast<size_t>(index)] : nullptr;
  };
  QAction* a = nullptr;
  if (control == "mnuFile") mnuFile->setTitle(t);
  else if (control == "mnuEdit") mnuEdit->setTitle(t);
  else if (control == "mnuVisual") mnuVisual->setTitle(t);
  else if (control == "mnuHelp") mnuHelp->setTitle(t);
  else if (control == "mnuSetting") mnuSetting->setText(t);
  else if (control == "mnuFileItem") a = at(mnuFileItem);
  else if (control == "mnuEditItem") a = at(mnuEditItem);
  else if (control == "mnuVisualItem") a = at(mnuVisualItem);
  else if (control == "mnuHelpItem") a = at(mnuHelpItem);
  else if (control == "mnuFileSaveAudio") a = mnuFileSaveAudio;
  else if (control == "mnuEditUndo") a = mnuEditUndo;
  else if (control == "mnuEditRedo") a = mnuEditRedo;
  else if (control == "mnuEditRandomFrame") a = mnuEditRandomFrame;
  else if (control == "mnuEditShakeSong") a = mnuEditShakeSong;
  if (a && !a->isSeparator()) a->setText(t);
}

// --- core::WindowPlacementView ---

int FrmMain::ScreenWidth() const {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  // With no screen at all, 640 x 480 is assumed here and in ScreenHeight, so callers get a usable
  // size.
  return s ? s->geometry().width() : 640;
}

int FrmMain::ScreenHeight() const {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : 480;
}

// Everything that is not client area counts: title bar, borders and menu bar. A window 420 high
// with a client of 376 gives 44.
int FrmMain::FrameHeight() const { return frameGeometry().height() - client->height(); }

core::PixelRect FrmMain::Placement() const {
  // Measured with the frame, as SetPlacement expects it, so a saved placement can be handed back
  // unchanged.
  QRect g = frameGeometry();
  return core::PixelRect{g.x(), g.y(), g.width(), g.height()};
}

void FrmMain::SetPlacement(const core::PixelRect& r) {
  // Keeps showEvent from replacing this placement with the design size.
  designSize_ = false;
  ApplyPlacement(r);
  // Before the window is shown its frame is not known: the placement is
  // applied again when it is.
  pendingPlacement_.reset();
  // The eventFilter applies the stored copy at the first exposure; for a window already exposed
  // nothing stays pending.
  if (!isVisible() || !windowHandle() || !windowHandle()->isExposed()) pendingPlacement_ = r;
}

void FrmMain::ApplyPlacement(const core::PixelRect& r) {
  move(r.left, r.top);
  // move places the frame, while resize sets the size inside it, so the frame is taken off first:
  // 520 wide with 8 on each side becomes 504. Before the first showing the difference may still be
  // 0.
  int frameW = frameGeometry().width() - width();
  int frameH = frameGeometry().height() - height();
  resize(std::max(1, r.width - frameW), std::max(1, r.height - frameH));
}

bool FrmMain::IsMinimized() const { return isMinimized(); }
bool FrmMain::IsMaximized() const { return isMaximized(); }

// --- core::TempoSliderView ---

int FrmMain::Tempo() const { return hsbTempo->value(); }
// Values outside 30 to 280 are brought to the nearest end by the scroll bar, and tempoChanged
// follows if the value really changes, just as when the user drags it.
void FrmMain::SetTempo(int tempo) { hsbTempo->setValue(tempo); }

// --- core::PointerView ---

void FrmMain::SetPointer(int shape) {
  if (shape == core::PointerBusy) {
    // Override cursors are stacked, and each busy call adds one.
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  }
}

// --- core::MessagePrompter ---

int FrmMain::ShowMessage(const std::string& text, int style, const std::string& title) {
  // The composer's prompts keep every window of the program waiting and
  // answer with the buttons of the current language.
  platform::widgets::MessageBoxRequest request;
  request.owner = this;
  request.text = Q(text);
  request.caption = Q(title);
  request.style = static_cast<unsigned>(style);
  request.japanese = texts_.language == core::Language::Japanese;
  // The call returns after the prompt is answered; until then the program's other windows take no
  // input either.
  request.blockAllWindows = true;
  return platform::widgets::ShowMessageBox(request);
}

}  // namespace composer::ui
