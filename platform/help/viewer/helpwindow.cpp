#include "platform/help/viewer/helpwindow.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <unistd.h>

#include "platform/help/viewer/uitext.h"
#include "platform/help/winhelp.h"
#include "platform/widgets/file_dialog.h"
#include "platform/widgets/qt_texts.h"

// The guide lives in a resource of this static library.
static void InitGuideResource() { Q_INIT_RESOURCE(guide); }

namespace platform::help {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

constexpr int kTopicRole = Qt::UserRole;

// Jumps are green and underlined, as help readers know them.
const char kStyleSheet[] =
    "body { font-size: 11pt; }"
    "h1 { color: #000080; font-size: 15pt; margin-bottom: 6px; }"
    "h2 { color: #000080; font-size: 12pt; margin-top: 10px; }"
    "a { color: #007000; text-decoration: underline; }"
    "table { margin-top: 4px; }"
    "td { padding: 2px 8px 2px 0px; vertical-align: top; }"
    "p.note { color: #404040; }";

// An empty value becomes "-", so a status field is never left blank.
QString EncodeField(const QString& value) {
  return value.isEmpty() ? QStringLiteral("-") : Q(PercentEncode(value.toStdString()));
}

}  // namespace

// An invalid QVariant tells the text browser that there is nothing to load, whatever the topic's
// markup asks for.
QVariant TopicBrowser::loadResource(int, const QUrl&) { return {}; }

HelpWindow::HelpWindow(const QString& language, QWidget* parent)
    : QMainWindow(parent), language_(language == QLatin1String("ja") ? language : QStringLiteral("en")) {
  platform::widgets::UseQtTexts(language_ == QLatin1String("ja"));
  BuildUi();
  guide_ = LoadGuide();
  setWindowIcon(QIcon(QStringLiteral(":/winhelp/winhelp.svg")));
  Retranslate();
  if (guide_) SetBook(&*guide_);
  resize(720, 500);
}

HelpWindow::~HelpWindow() = default;

std::optional<HelpFile> HelpWindow::LoadGuide() {
  // A linker may drop the resource's registration from a static library, so it is requested here,
  // before the first use of the path below.
  InitGuideResource();
  QFile f(QStringLiteral(":/winhelp/guide.hlp"));
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = f.readAll();
  return HelpFile::Parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// Creates the widgets without their words: texts start empty and Retranslate fills them in, so a
// language change needs no rebuilding. The tab order matters, since other methods select contents
// as tab 0 and search as tab 1.
void HelpWindow::BuildUi() {
  auto* toolbar = addToolBar(QStringLiteral("buttons"));
  toolbar->setMovable(false);
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  contentsAction_ = toolbar->addAction(QString(), this, [this] { ShowContents(); });
  searchAction_ = toolbar->addAction(QString(), this, [this] { ShowSearch(searchEdit_->text()); });
  backAction_ = toolbar->addAction(QString(), this, &HelpWindow::GoBack);
  forwardAction_ = toolbar->addAction(QString(), this, &HelpWindow::GoForward);
  backAction_->setShortcut(QKeySequence::Back);
  forwardAction_->setShortcut(QKeySequence::Forward);

  fileMenu_ = menuBar()->addMenu(QString());
  openAction_ = fileMenu_->addAction(QString(), this, &HelpWindow::OpenFileDialog);
  openAction_->setShortcut(QKeySequence::Open);
  fileMenu_->addSeparator();
  exitAction_ = fileMenu_->addAction(QString(), this, &QWidget::close);
  helpMenu_ = menuBar()->addMenu(QString());
  howToAction_ = helpMenu_->addAction(QString(), this, &HelpWindow::ShowHelpOnHelp);
  howToAction_->setShortcut(QKeySequence::HelpContents);

  auto* splitter = new QSplitter(this);
  tabs_ = new QTabWidget(splitter);

  contentsList_ = new QListWidget;
  connect(contentsList_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    const Topic* topic = book_ ? book_->FindExact(item->data(kTopicRole).toUInt(), bookLanguage_) : nullptr;
    if (topic) ShowTopic(topic, true);
  });
  // Forwards a single click as an activation, so one click opens a topic. If both signals arrive
  // for the same click, ShowTopic still records the topic once.
  connect(contentsList_, &QListWidget::itemClicked, contentsList_, &QListWidget::itemActivated);
  tabs_->addTab(contentsList_, QString());

  auto* searchPage = new QWidget;
  auto* searchLayout = new QVBoxLayout(searchPage);
  typeLabel_ = new QLabel;
  typeLabel_->setWordWrap(true);
  searchEdit_ = new QLineEdit;
  keywordList_ = new QListWidget;
  foundLabel_ = new QLabel;
  foundList_ = new QListWidget;
  foundList_->setMaximumHeight(110);
  goButton_ = new QPushButton;
  typeLabel_->setBuddy(searchEdit_);
  searchLayout->addWidget(typeLabel_);
  searchLayout->addWidget(searchEdit_);
  searchLayout->addWidget(keywordList_, 3);
  searchLayout->addWidget(foundLabel_);
  searchLayout->addWidget(foundList_, 1);
  searchLayout->addWidget(goButton_, 0, Qt::AlignRight);
  tabs_->addTab(searchPage, QString());
  connect(searchEdit_, &QLineEdit::textEdited, this, &HelpWindow::OnSearchEdited);
  connect(searchEdit_, &QLineEdit::returnPressed, this, &HelpWindow::GoToFound);
  connect(keywordList_, &QListWidget::currentRowChanged, this, [this] { OnKeywordChosen(); });
  connect(keywordList_, &QListWidget::itemActivated, this, &HelpWindow::GoToFound);
  connect(foundList_, &QListWidget::itemActivated, this, &HelpWindow::GoToFound);
  connect(goButton_, &QPushButton::clicked, this, &HelpWindow::GoToFound);

  browser_ = new TopicBrowser(splitter);
  // With link opening off, a click just emits anchorClicked, and OnLink decides what happens.
  browser_->setOpenLinks(false);
  browser_->setOpenExternalLinks(false);
  // The style sheet applies to HTML set after this call, so it has to be in place before the first
  // ShowTopic.
  browser_->document()->setDefaultStyleSheet(QString::fromLatin1(kStyleSheet));
  connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::OnLink);

  splitter->addWidget(tabs_);
  splitter->addWidget(browser_);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  // The two widths add up to the 720 pixels the constructor gives the window.
  splitter->setSizes({230, 490});
  setCentralWidget(splitter);
  statusBar();
}

void HelpWindow::Retranslate() {
  const UiText& t = TextsFor(language_);
  fileMenu_->setTitle(t.file);
  openAction_->setText(t.open);
  exitAction_->setText(t.exit);
  helpMenu_->setTitle(t.help);
  howToAction_->setText(t.howToUseHelp);
  contentsAction_->setText(t.contents);
  searchAction_->setText(t.search);
  backAction_->setText(t.back);
  forwardAction_->setText(t.forward);
  tabs_->setTabText(0, t.contents);
  tabs_->setTabText(1, t.search);
  typeLabel_->setText(t.typeWord);
  foundLabel_->setText(t.topicsFound);
  goButton_->setText(t.goTo);
  // The title falls back from the book's own title to the file name and then to "WinHelp". The
  // suffix is left off when the title already ends in a word for help: "Printing Help" stays as it
  // is, while "Printing" gets the suffix.
  QString title = book_ ? Q(book_->Title(bookLanguage_)) : QString();
  if (title.isEmpty() && !path_.isEmpty()) title = QFileInfo(path_).fileName();
  if (title.isEmpty()) title = QStringLiteral("WinHelp");
  setWindowTitle(title + (title.endsWith(QLatin1String("Help")) || title.endsWith(QStringLiteral("ヘルプ"))
                              ? QString()
                              : t.windowTitleSuffix));
}

bool HelpWindow::OpenFile(const QString& path, QString* error) {
  std::string why;
  // Loads into a local and checks it before any member changes, so both failure returns leave the
  // open book, its history and the view as they were.
  auto loaded = HelpFile::Load(path.toStdString(), &why);
  if (!loaded) {
    if (error) *error = TextsFor(language_).cannotOpen.arg(path, Q(why));
    return false;
  }
  if (loaded->all_topics().empty()) {
    if (error) *error = TextsFor(language_).cannotOpen.arg(path, QStringLiteral("no topics"));
    return false;
  }
  // With the address unchanged, SetBook would take the new file for the one already shown and
  // return early.
  book_ = nullptr;  // the new file lives where the old one did: refill everything
  current_ = nullptr;
  file_ = std::move(loaded);
  path_ = path;
  // Old places hold bare context numbers, which would now be looked up in the new file and could
  // open unrelated topics.
  history_.clear();
  historyPos_ = 0;
  SetBook(&*file_);
  ShowContents();
  return true;
}

void HelpWindow::SetLanguage(const QString& language) {
  QString wanted = language == QLatin1String("ja") ? language : QStringLiteral("en");
  if (wanted == language_) return;
  language_ = wanted;
  platform::widgets::UseQtTexts(language_ == QLatin1String("ja"));
  std::optional<std::uint32_t> shown;
  if (current_) shown = current_->context;
  const HelpFile* book = book_;
  book_ = nullptr;
  SetBook(book);
  if (shown && book_) {
    if (const Topic* t = book_->Find(*shown, bookLanguage_)) ShowTopic(t, false);
  }
}

// Makes `book` current, or none if null, and picks the topic language closest to the viewer's
// through ChooseLanguage. The topic pane keeps its old text, so callers follow up with ShowTopic.
void HelpWindow::SetBook(const HelpFile* book) {
  // Skipping an unchanged book keeps the list selections and current_ intact, since most requests
  // call this first.
  if (book == book_ && book && bookLanguage_ == book->ChooseLanguage(language_.toStdString())) return;
  book_ = book;
  current_ = nullptr;
  bookLanguage_ = book ? book->ChooseLanguage(language_.toStdString()) : std::string();
  FillSidePanes();
  Retranslate();
}

// Rows of keywordList_ and entries of index_ must stay in step, because OnKeywordChosen and
// OnSearchEdited use the row number as an index into index_.
void HelpWindow::FillSidePanes() {
  contentsList_->clear();
  keywordList_->clear();
  foundList_->clear();
  index_.clear();
  if (!book_) return;
  for (const Topic* topic : book_->Topics(bookLanguage_)) {
    auto* item = new QListWidgetItem(Q(topic->title), contentsList_);
    item->setData(kTopicRole, topic->context);
  }
  index_ = book_->Index(bookLanguage_);
  // Adding rows must not fire currentRowChanged, which would run OnKeywordChosen while the list is
  // still half filled.
  QSignalBlocker block(keywordList_);
  for (const IndexEntry& entry : index_) keywordList_->addItem(Q(entry.keyword));
}

// Puts a topic in the pane and updates everything that depends on it. `remember` is true for a new
// step and false when replaying history or switching language. A null topic is ignored, so callers
// may pass a lookup result directly.
void HelpWindow::ShowTopic(const Topic* topic, bool remember) {
  if (!topic) return;
  current_ = topic;
  const Topic* contents = book_ ? book_->Contents(bookLanguage_) : nullptr;
  view_ = topic == contents ? QStringLiteral("contents") : QStringLiteral("topic");
  // The title is plain text and gets escaped; the topic body is already HTML and goes in as
  // markup.
  QString html = QStringLiteral("<h1>") + Q(topic->title).toHtmlEscaped() + QStringLiteral("</h1>\n") + Q(JoinWideLines(topic->html));
  browser_->setHtml(html);
  browser_->verticalScrollBar()->setValue(0);
  for (int i = 0; i < contentsList_->count(); ++i) {
    if (contentsList_->item(i)->data(kTopicRole).toUInt() == topic->context) {
      QSignalBlocker block(contentsList_);
      contentsList_->setCurrentRow(i);
      break;
    }
  }
  if (remember) {
    Place place{book_ == (guide_ ? &*guide_ : nullptr), topic->context};
    // A new step discards the places ahead of the current one. With three places and historyPos_
    // 0, the list is cut to one, the new place becomes the second and historyPos_ ends at 1.
    // Showing the current topic again adds no entry.
    if (historyPos_ < history_.size()) history_.resize(historyPos_ + 1);
    if (history_.empty() || history_.back().guide != place.guide || history_.back().context != place.context) {
      history_.push_back(place);
    }
    historyPos_ = history_.size() - 1;
  }
  UpdateNavigation();
}

void HelpWindow::ShowPlace(const Place& place) {
  // Picks the book the place belongs to, so Back can return from the guide to the file. The place
  // is resolved in the present language, which may differ from the one it was visited in.
  const HelpFile* book = place.guide ? (guide_ ? &*guide_ : nullptr) : (file_ ? &*file_ : nullptr);
  if (!book) return;
  SetBook(book);
  ShowTopic(book_->Find(place.context, bookLanguage_), false);
}

void HelpWindow::GoBack() {
  if (historyPos_ == 0 || history_.empty()) return;
  --historyPos_;
  ShowPlace(history_[historyPos_]);
  // Needed here too, because ShowPlace can return without reaching ShowTopic although the position
  // has moved.
  UpdateNavigation();
}

void HelpWindow::GoForward() {
  if (historyPos_ + 1 >= history_.size()) return;
  ++historyPos_;
  ShowPlace(history_[historyPos_]);
  UpdateNavigation();
}

void HelpWindow::UpdateNavigation() {
  backAction_->setEnabled(historyPos_ > 0 && !history_.empty());
  forwardAction_->setEnabled(historyPos_ + 1 < history_.size());
}

void HelpWindow::ShowContents() {
  // An open file takes precedence over the guide, so this also leaves the guide. With no file
  // open, the current book stays.
  if (file_) SetBook(&*file_);
  if (!book_) return;
  tabs_->setCurrentIndex(0);
  ShowTopic(book_->Contents(bookLanguage_), true);
}

bool HelpWindow::ShowContext(std::uint32_t context) {
  if (file_) SetBook(&*file_);
  if (!book_) return false;
  if (const Topic* topic = book_->Find(context, bookLanguage_)) {
    ShowTopic(topic, true);
    statusBar()->clearMessage();
    return true;
  }
  ShowContents();
  statusBar()->showMessage(TextsFor(language_).noTopic.arg(context));
  return false;
}

void HelpWindow::ShowSearch(const QString& key) {
  if (file_ && book_ != &*file_) SetBook(&*file_);
  if (!book_) return;
  lastKey_ = key;
  tabs_->setCurrentIndex(1);
  // setText does not emit textEdited, so OnSearchEdited is called by hand below.
  searchEdit_->setText(key);
  if (!key.trimmed().isEmpty()) {
    // Every keyword the key begins leads to one and the same topic: show it.
    std::vector<const Topic*> found;
    for (const IndexEntry& entry : book_->FindKeywords(key.toStdString(), bookLanguage_)) {
      for (const Topic* topic : entry.topics) {
        // Counts topics, not keywords: if "print" and "printer" both lead to the same topic, found
        // holds one entry and the topic opens at once.
        if (std::find(found.begin(), found.end(), topic) == found.end()) found.push_back(topic);
      }
    }
    if (found.size() == 1) {
      OnSearchEdited(key);
      ShowTopic(found.front(), true);
      return;
    }
  }
  OnSearchEdited(key);
  // Switching books clears current_ but leaves the old book's text in the pane, so the contents
  // topic replaces it.
  if (!current_) ShowTopic(book_->Contents(bookLanguage_), true);
  // Set after ShowTopic, which would overwrite it with "contents" or "topic".
  view_ = QStringLiteral("search");
  searchEdit_->setFocus();
  searchEdit_->selectAll();
}

bool HelpWindow::ShowKey(const QString& key) {
  if (file_) SetBook(&*file_);
  if (!book_) return false;
  std::string folded = FoldCase(key.trimmed().toStdString());
  for (const IndexEntry& entry : index_) {
    // A keyword with several topics does not count as a match; the search then lets the reader
    // choose.
    if (FoldCase(entry.keyword) == folded && entry.topics.size() == 1) {
      lastKey_ = key;
      ShowTopic(entry.topics.front(), true);
      return true;
    }
  }
  ShowSearch(key);
  return false;
}

void HelpWindow::ShowHelpOnHelp() {
  if (!guide_) return;
  SetBook(&*guide_);
  tabs_->setCurrentIndex(0);
  ShowTopic(book_->Contents(bookLanguage_), true);
}

void HelpWindow::OnSearchEdited(const QString& text) {
  // The list keeps every keyword; the first one that begins with the typed
  // text is selected, as in a printed index.
  std::string folded = FoldCase(text.trimmed().toStdString());
  int row = -1;
  for (std::size_t i = 0; i < index_.size(); ++i) {
    // Compares just the first folded.size() characters. An empty text matches the first keyword,
    // so a blank search starts at the top of the index.
    if (FoldCase(index_[i].keyword).compare(0, folded.size(), folded) == 0) {
      row = static_cast<int>(i);
      break;
    }
  }
  // A changed row fires currentRowChanged, and OnKeywordChosen then fills the list of found
  // topics. Row -1 clears the selection.
  keywordList_->setCurrentRow(row);
  if (row >= 0) {
    keywordList_->scrollToItem(keywordList_->item(row), QAbstractItemView::PositionAtTop);
    statusBar()->clearMessage();
  } else {
    foundList_->clear();
    if (!text.trimmed().isEmpty()) statusBar()->showMessage(TextsFor(language_).noKeyword.arg(text.trimmed()));
  }
}

void HelpWindow::OnKeywordChosen() {
  foundList_->clear();
  int row = keywordList_->currentRow();
  if (row < 0 || static_cast<std::size_t>(row) >= index_.size()) return;
  for (const Topic* topic : index_[static_cast<std::size_t>(row)].topics) {
    auto* item = new QListWidgetItem(Q(topic->title), foundList_);
    item->setData(kTopicRole, topic->context);
  }
  // Preselects the first topic so that Return or the button can open it straight away.
  foundList_->setCurrentRow(0);
}

// Shared by Return, the button and activation in either search list. It works from foundList_,
// which already follows the selected keyword.
void HelpWindow::GoToFound() {
  QListWidgetItem* item = foundList_->currentItem();
  if (!item && foundList_->count() > 0) item = foundList_->item(0);
  if (!item || !book_) return;
  if (const Topic* topic = book_->FindExact(item->data(kTopicRole).toUInt(), bookLanguage_)) {
    ShowTopic(topic, true);
  }
}

void HelpWindow::OnLink(const QUrl& url) {
  if (url.scheme() == QLatin1String("topic")) {
    bool ok = false;
    // For "topic:12" the path is "12", giving context 12. A path that is not a number is ignored
    // without a message.
    uint context = url.path().toUInt(&ok);
    if (ok && book_) {
      if (const Topic* topic = book_->Find(context, bookLanguage_)) {
        ShowTopic(topic, true);
        return;
      }
      statusBar()->showMessage(TextsFor(language_).noTopic.arg(context));
    }
    return;
  }
  if (url.scheme().isEmpty() && url.hasFragment()) {
    browser_->scrollToAnchor(url.fragment());
    return;
  }
  statusBar()->showMessage(TextsFor(language_).foreignLink.arg(url.toString()));
}

void HelpWindow::OpenFileDialog() {
  const UiText& t = TextsFor(language_);
  platform::widgets::WholeNameFileDialog dialog(this, t.openTitle);
  dialog.setObjectName(QStringLiteral("openDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(t.openFilter);
  dialog.setDirectory(QFileInfo(path_).absolutePath());
  if (dialog.exec() != QDialog::Accepted) return;
  const QString path = dialog.ChosenFile();
  if (path.isEmpty()) return;
  if (CanonicalHelpPath(path.toStdString()) == CanonicalHelpPath(path_.toStdString())) {
    ShowContents();
    return;
  }
  // Each help file has a viewer of its own, which its callers can reach.
  std::string why;
  if (!HelpFile::Load(path.toStdString(), &why)) {
    QMessageBox::warning(this, windowTitle(), t.cannotOpen.arg(path, Q(why)));
    return;
  }
  HelpOptions options;
  options.language = language_.toStdString();
  options.viewerPath = QCoreApplication::applicationFilePath().toStdString();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool shown = WinHelp(path.toStdString(), kHelpContents, 0u, options);
  QApplication::restoreOverrideCursor();
  if (!shown) QMessageBox::warning(this, windowTitle(), t.cannotOpen.arg(path, QStringLiteral("winhelp")));
}

bool HelpWindow::Execute(const Request& request) {
  // Applied first, so that the lookups below search in the requested language.
  if (!request.language.empty()) SetLanguage(Q(request.language));
  switch (request.command) {
    case kViewerStatus:
      // Returns before the window is raised, so a status probe does not bring it to the front.
      return true;
    case kHelpContext:
      // The result is not passed on: a missing topic still counts as a request carried out, and
      // Status tells what is shown instead.
      ShowContext(request.context);
      break;
    case kHelpContents:
      ShowContents();
      break;
    case kHelpHelpOnHelp:
      ShowHelpOnHelp();
      break;
    case kHelpPartialKey:
      ShowSearch(Q(request.key));
      break;
    case kHelpKey:
      ShowKey(Q(request.key));
      break;
    case kHelpQuit:
      close();
      return true;
    default:
      return false;
  }
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
  return true;
}

QString HelpWindow::Status() const {
  return QStringLiteral("view=%1 topic=%2 lang=%3 book=%4 pid=%5 file=%6 key=%7")
      .arg(view_)
      .arg(current_ ? QString::number(current_->context) : QStringLiteral("-"))
      .arg(bookLanguage_.empty() ? language_ : Q(bookLanguage_))
      .arg(showingGuide() ? QStringLiteral("guide") : QStringLiteral("file"))
      .arg(static_cast<long long>(getpid()))
      .arg(EncodeField(path_))
      .arg(EncodeField(lastKey_));
}

}  // namespace platform::help
