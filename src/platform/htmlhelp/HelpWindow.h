#pragma once

#include "platform/htmlhelp/ChmArchive.h"
#include "platform/htmlhelp/Sitemap.h"

#include <QHash>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>
#include <memory>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace htmlhelp {

// The topic pane: pages, style sheets and pictures all come out of the help file.
class TopicView : public QTextBrowser {
    Q_OBJECT
public:
    TopicView(const ChmArchive& archive, QWidget* parent);
    // Shows a page of the file ("/topics/x.htm", with an optional "#anchor"); false when the
    // file does not hold it.
    bool showPage(const QString& path);
    // The archive path of the page shown; empty before the first.
    QString page() const;
    QVariant loadResource(int type, const QUrl& name) override;

private:
    const ChmArchive& archive_;
    QUrl base_;
};

// The help viewer's window for one help file: Contents, Index and Search tabs beside the
// topic pane. It is a top-level window of its own and goes away when closed.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // Opens the file; isValid() tells whether it could be read.
    explicit HelpWindow(const QString& file, QWidget* parent = nullptr);
    ~HelpWindow() override;

    bool isValid() const { return archive_->isOpen(); }
    const QString& file() const { return file_; }

    // A topic path as callers write it ("topics\TournyForm.htm"); an empty path or one the file
    // does not hold shows the default topic. False when even that is missing.
    bool showTopic(const QString& path);
    bool showDefaultTopic();
    QString currentTopic() const { return view_->page(); }

    void showContents();
    void showIndex();
    // Shows the Search tab; a non-empty query is put in the box and run.
    void showSearch(const QString& query = {});
    // Looks the keywords (separated by ";") up in the index and shows the first found.
    bool showKeyword(const QString& keywords);

    // The pages holding every word of the text, as (title, archive path), in title order.
    QList<std::pair<QString, QString>> search(const QString& words);

    const QList<SitemapEntry>& contents() const { return contents_; }
    const QList<SitemapEntry>& index() const { return index_; }

private:
    void buildContents();
    void buildIndex();
    void buildSearch();
    void selectInContents(const QString& page);
    void indexWordEdited(const QString& text);
    void showIndexItem();
    void runSearch();
    void loadPageTexts();

    QString file_;
    std::unique_ptr<ChmArchive> archive_;
    QList<SitemapEntry> contents_, index_;
    QTabWidget* tabs_ = nullptr;
    QTreeWidget* contentsTree_ = nullptr;
    QLineEdit* indexWord_ = nullptr;
    QListWidget* indexList_ = nullptr;
    QLineEdit* searchWords_ = nullptr;
    QPushButton* searchButton_ = nullptr;
    QListWidget* searchResults_ = nullptr;
    TopicView* view_ = nullptr;
    // Page path -> (title, plain text), read on the first search.
    QHash<QString, std::pair<QString, QString>> pageTexts_;
    bool textsLoaded_ = false;
};

} // namespace htmlhelp
