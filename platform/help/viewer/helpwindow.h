// The help viewer's window: a help file's topics in a browser pane, with a
// contents list, a keyword search, Back and Forward, and the built-in
// "How to Use Help" guide.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QTextBrowser>
#include <memory>
#include <optional>
#include <vector>

#include "platform/help/channel.h"
#include "platform/help/helpfile.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QAction;

namespace platform::help {

// A browser that shows only what it is given: it loads no files, images or
// network resources named by a topic.
class TopicBrowser : public QTextBrowser {
  Q_OBJECT
 public:
  using QTextBrowser::QTextBrowser;
  QVariant loadResource(int type, const QUrl& name) override;
};

class HelpWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit HelpWindow(const QString& language = QStringLiteral("en"), QWidget* parent = nullptr);
  ~HelpWindow() override;

  // Loads a help file and shows its contents. On failure the window keeps
  // what it showed and *error says why.
  bool OpenFile(const QString& path, QString* error = nullptr);
  // The viewer's own guide, from the built-in resource.
  static std::optional<HelpFile> LoadGuide();

  // The language of the viewer's words and of the topics shown.
  void SetLanguage(const QString& language);
  QString language() const { return language_; }

  // Shows the contents topic of the open file.
  void ShowContents();
  // Shows the topic of a context number; when the file has none, the
  // contents with a note in the status bar, and returns false.
  bool ShowContext(std::uint32_t context);
  // Opens the keyword search with `key` typed in; a key whose keywords all
  // lead to one topic shows that topic at once.
  void ShowSearch(const QString& key);
  // The topic of an exact keyword (ignoring case), or the search.
  bool ShowKey(const QString& key);
  // The guide "How to Use Help".
  void ShowHelpOnHelp();

  // Carries out a request of the help client. Returns false for a request
  // it does not know.
  bool Execute(const Request& request);

  // What the window shows, one line: "view=... topic=... lang=... book=...
  // file=... key=..." (values percent-encoded).
  QString Status() const;

  QString filePath() const { return path_; }
  // "contents", "topic" or "search".
  QString view() const { return view_; }
  const Topic* currentTopic() const { return current_; }
  bool showingGuide() const { return guide_ && book_ == &*guide_; }

  TopicBrowser* browser() const { return browser_; }
  QLineEdit* searchEdit() const { return searchEdit_; }
  QListWidget* keywordList() const { return keywordList_; }
  QListWidget* foundList() const { return foundList_; }
  QListWidget* contentsList() const { return contentsList_; }
  QTabWidget* sideTabs() const { return tabs_; }

 public slots:
  void GoBack();
  void GoForward();

 private:
  struct Place {
    bool guide = false;
    std::uint32_t context = 0;
  };

  void BuildUi();
  void Retranslate();
  void FillSidePanes();
  void ShowTopic(const Topic* topic, bool remember);
  void ShowPlace(const Place& place);
  void SetBook(const HelpFile* book);
  void OnLink(const QUrl& url);
  void OnSearchEdited(const QString& text);
  void OnKeywordChosen();
  void GoToFound();
  void OpenFileDialog();
  void UpdateNavigation();

  QString language_;
  QString path_;
  std::optional<HelpFile> file_;
  std::optional<HelpFile> guide_;
  const HelpFile* book_ = nullptr;  // file_ or guide_
  std::string bookLanguage_;
  const Topic* current_ = nullptr;
  QString view_ = QStringLiteral("contents");
  QString lastKey_;
  std::vector<IndexEntry> index_;
  std::vector<Place> history_;
  std::size_t historyPos_ = 0;

  TopicBrowser* browser_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QListWidget* contentsList_ = nullptr;
  QLabel* typeLabel_ = nullptr;
  QLineEdit* searchEdit_ = nullptr;
  QListWidget* keywordList_ = nullptr;
  QLabel* foundLabel_ = nullptr;
  QListWidget* foundList_ = nullptr;
  QPushButton* goButton_ = nullptr;
  QAction* contentsAction_ = nullptr;
  QAction* searchAction_ = nullptr;
  QAction* backAction_ = nullptr;
  QAction* forwardAction_ = nullptr;
  QAction* openAction_ = nullptr;
  QAction* exitAction_ = nullptr;
  QAction* howToAction_ = nullptr;
  class QMenu* fileMenu_ = nullptr;
  class QMenu* helpMenu_ = nullptr;
};

}  // namespace platform::help
