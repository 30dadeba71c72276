/*
 * Builds the help viewer for one opened archive: TopicView renders pages by pulling every resource
 * through the archive under a private "chm" URL scheme, and HelpWindow puts it beside Contents,
 * Index and Search tabs. The contents tree and keyword list are built once, at construction, from
 * the sitemap files. Each of them stores a normalised page path under PageRole, and the tabs hand
 * that path to TopicView::showPage. Search reads and flattens every HTML page on its first use and
 * keeps the texts in pageTexts_. The tabs must be added in the order Contents, Index, Search,
 * because showContents, showIndex and showSearch select them by position.
 */
#include "platform/htmlhelp/HelpWindow.h"

#include "platform/widgets/ScreenFit.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace htmlhelp {
namespace {

const QString Scheme = QStringLiteral("chm");
constexpr QSize UsualSize(900, 640);
// Item data role that holds a page's archive path. An item without a page has no data in this
// role, or an empty string, and activating it does nothing.
constexpr int PageRole = Qt::UserRole;

// Builds a "chm:" URL from a topic path. The fragment is taken from the last "#" of the raw path
// only when the normalised path kept no "#": "x.htm#sec" gives path "/x.htm" and fragment "sec",
// while "/#SYSTEM" gets no fragment.
QUrl pageUrl(const QString& path) {
    QUrl url;
    url.setScheme(Scheme);
    const QString normal = ChmArchive::normalPath(path);
    url.setPath(normal);
    const qsizetype hash = path.lastIndexOf(QLatin1Char('#'));
    if (hash >= 0 && !normal.contains(QLatin1Char('#')))
        url.setFragment(path.mid(hash + 1));
    return url;
}

// Picks the encoding from the page's own BOM or meta charset and falls back to UTF-8 when none is
// found.
QString decodePage(const QByteArray& bytes) {
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    if (decoder.isValid())
        return decoder.decode(bytes);
    return QString::fromUtf8(bytes);
}

// Prefers the sitemap file named in #SYSTEM if the archive holds it. Otherwise it takes the first
// archive file with the suffix, compared without regard to case, and returns an empty name when
// there is none.
QString sitemapFile(const ChmArchive& archive, const QString& recorded, const QString& suffix) {
    if (!recorded.isEmpty() && archive.contains(recorded))
        return recorded;
    for (const QString& f : archive.files())
        if (f.endsWith(suffix, Qt::CaseInsensitive))
            return f;
    return {};
}

// An empty name, or a file that cannot be read, gives an empty list, so a help file without
// contents or index shows empty tabs.
QList<SitemapEntry> readSitemapOf(const ChmArchive& archive, const QString& name) {
    if (name.isEmpty())
        return {};
    const std::optional<QByteArray> text = archive.read(name);
    return text ? readSitemap(*text) : QList<SitemapEntry>{};
}

// Recursive: a null parent puts items at the top level of tree. Entries without a local page get
// no PageRole data, so they act as folders only.
void addItems(QTreeWidgetItem* parent, QTreeWidget* tree, const QList<SitemapEntry>& entries) {
    for (const SitemapEntry& e : entries) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, e.name);
        if (!e.local.isEmpty())
            item->setData(0, PageRole, ChmArchive::normalPath(e.local));
        addItems(item, tree, e.children);
    }
}

} // namespace

TopicView::TopicView(const ChmArchive& archive, QWidget* parent) : QTextBrowser(parent), archive_(archive) {
    setObjectName(QStringLiteral("topic"));
    // Links are not followed by QTextBrowser itself. The handler below resolves relative links
    // against base_, because the page's source URL alone would not give loadResource the right
    // base.
    setOpenLinks(false);
    setAccessibleName(QStringLiteral("Topic"));
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        const QUrl url = link.isRelative() ? base_.resolved(link) : link;
        if (url.scheme() == Scheme) {
            // A link to an anchor on the page already shown only scrolls, with no reload. A chm
            // link to another page goes through showPage, which keeps its fragment; any other
            // valid URL opens outside the viewer.
            if (url.path() == base_.path() && url.hasFragment())
                scrollToAnchor(url.fragment());
            else
                showPage(url.path() + (url.hasFragment() ? QLatin1Char('#') + url.fragment() : QString()));
        } else if (url.isValid()) {
            QDesktopServices::openUrl(url);
        }
    });
}

bool TopicView::showPage(const QString& path) {
    const QUrl url = pageUrl(path);
    // Checked before anything changes, so a missing page leaves the current page and history
    // untouched.
    if (!archive_.contains(url.path()))
        return false;
    // base_ must be set before setSource, because setSource calls loadResource at once for the
    // page and its style sheets and pictures, and those calls resolve relative names against
    // base_.
    base_ = url;
    setSource(url, QTextDocument::HtmlResource);
    return true;
}

QString TopicView::page() const {
    return source().isEmpty() ? QString() : source().path();
}

// Called for the page and for each resource it refers to. URLs outside the chm scheme, and names
// the archive lacks, give an empty QVariant, so nothing is loaded for them. HTML and CSS are
// decoded to text, and anything else, such as a picture, is returned as raw bytes.
QVariant TopicView::loadResource(int type, const QUrl& name) {
    const QUrl url = name.isRelative() ? base_.resolved(name) : name;
    if (url.scheme() != Scheme)
        return {};
    const std::optional<QByteArray> data = archive_.read(url.path());
    if (!data)
        return {};
    if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
        return decodePage(*data);
    return *data;
}

HelpWindow::HelpWindow(const QString& file, QWidget* parent)
    : QWidget(parent, Qt::Window), file_(file), archive_(std::make_unique<ChmArchive>(file)) {
    setObjectName(QStringLiteral("HelpWindow"));
    // The window is deleted when closed, which also destroys the archive it owns through the
    // unique_ptr.
    setAttribute(Qt::WA_DeleteOnClose);
    // The help stays open beside the program but never keeps it running on its own.
    setAttribute(Qt::WA_QuitOnClose, false);
    const QString title = archive_->title();
    setWindowTitle(title.isEmpty() ? QFileInfo(file).fileName() : title);
    // Its usual size where the screen has room for it, else maximised: a small or scaled
    // screen shows all of it and wraps the topic at the width that shows.
    screenfit::placeWithinScreen(this, UsualSize);

    // view_ must exist before buildContents, whose click handler calls it, and tabs_ must exist
    // before the three build steps add their tabs at positions 0, 1 and 2.
    view_ = new TopicView(*archive_, this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabs"));
    buildContents();
    buildIndex();
    buildSearch();

    auto* toolbar = new QToolBar(this);
    QAction* back = toolbar->addAction(QStringLiteral("&Back"), view_, &QTextBrowser::backward);
    back->setObjectName(QStringLiteral("back"));
    // Back and Forward start disabled and then follow the browser's history signals.
    back->setEnabled(false);
    connect(view_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    QAction* forward = toolbar->addAction(QStringLiteral("&Forward"), view_, &QTextBrowser::forward);
    forward->setObjectName(QStringLiteral("forward"));
    forward->setEnabled(false);
    connect(view_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    QAction* home = toolbar->addAction(QStringLiteral("&Home"), this, [this] { showDefaultTopic(); });
    home->setObjectName(QStringLiteral("home"));
    // Each page shown, whether by link, history, index or search, selects its item in the contents
    // tree.
    connect(view_, &QTextBrowser::sourceChanged, this,
            [this](const QUrl& url) { selectInContents(url.path()); });

    auto* splitter = new QSplitter(this);
    splitter->addWidget(tabs_);
    splitter->addWidget(view_);
    splitter->setStretchFactor(1, 1);
    // These are starting widths for the tabs and the topic pane; the stretch factor gives the
    // topic pane any extra width.
    splitter->setSizes({260, 640});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolbar);
    layout->addWidget(splitter);
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::buildContents() {
    contents_ =
        readSitemapOf(*archive_, sitemapFile(*archive_, archive_->contentsFile(), QStringLiteral(".hhc")));
    contentsTree_ = new QTreeWidget;
    contentsTree_->setObjectName(QStringLiteral("contents"));
    contentsTree_->setHeaderHidden(true);
    contentsTree_->setAccessibleName(QStringLiteral("Contents"));
    addItems(nullptr, contentsTree_, contents_);
    contentsTree_->expandAll();
    // Both activation and a single click open the page. Items with no page, such as headings, are
    // ignored.
    auto open = [this](QTreeWidgetItem* item) {
        const QString page = item ? item->data(0, PageRole).toString() : QString();
        if (!page.isEmpty())
            view_->showPage(page);
    };
    connect(contentsTree_, &QTreeWidget::itemActivated, this,
            [open](QTreeWidgetItem* item, int) { open(item); });
    connect(contentsTree_, &QTreeWidget::itemClicked, this,
            [open](QTreeWidgetItem* item, int) { open(item); });
    tabs_->addTab(contentsTree_, QStringLiteral("&Contents"));
}

void HelpWindow::buildIndex() {
    index_ = readSitemapOf(*archive_, sitemapFile(*archive_, archive_->indexFile(), QStringLiteral(".hhk")));
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(QStringLiteral("Type in the &keyword to find:"), page);
    indexWord_ = new QLineEdit(page);
    indexWord_->setObjectName(QStringLiteral("indexWord"));
    label->setBuddy(indexWord_);
    indexList_ = new QListWidget(page);
    indexList_->setObjectName(QStringLiteral("index"));
    indexList_->setAccessibleName(QStringLiteral("Keywords"));
    // The keyword list is built once, in the order flatten gives the index entries. An entry
    // without a page keeps an empty PageRole, which showIndexItem skips.
    for (const SitemapEntry& e : flatten(index_)) {
        auto* item = new QListWidgetItem(e.name, indexList_);
        item->setData(PageRole, e.local.isEmpty() ? QString() : ChmArchive::normalPath(e.local));
    }
    auto* display = new QPushButton(QStringLiteral("&Display"), page);
    display->setObjectName(QStringLiteral("indexDisplay"));
    layout->addWidget(label);
    layout->addWidget(indexWord_);
    layout->addWidget(indexList_);
    layout->addWidget(display);
    connect(indexWord_, &QLineEdit::textEdited, this, &HelpWindow::indexWordEdited);
    connect(indexWord_, &QLineEdit::returnPressed, this, &HelpWindow::showIndexItem);
    connect(indexList_, &QListWidget::itemActivated, this, &HelpWindow::showIndexItem);
    connect(display, &QPushButton::clicked, this, &HelpWindow::showIndexItem);
    tabs_->addTab(page, QStringLiteral("I&ndex"));
}

void HelpWindow::buildSearch() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(QStringLiteral("Type in the &word(s) to search for:"), page);
    searchWords_ = new QLineEdit(page);
    searchWords_->setObjectName(QStringLiteral("searchWords"));
    label->setBuddy(searchWords_);
    searchButton_ = new QPushButton(QStringLiteral("&List Topics"), page);
    searchButton_->setObjectName(QStringLiteral("searchButton"));
    searchResults_ = new QListWidget(page);
    searchResults_->setObjectName(QStringLiteral("searchResults"));
    searchResults_->setAccessibleName(QStringLiteral("Topics found"));
    auto* row = new QHBoxLayout;
    row->addWidget(searchWords_);
    row->addWidget(searchButton_);
    layout->addWidget(label);
    layout->addLayout(row);
    layout->addWidget(searchResults_);
    connect(searchWords_, &QLineEdit::returnPressed, this, &HelpWindow::runSearch);
    connect(searchButton_, &QPushButton::clicked, this, &HelpWindow::runSearch);
    // Search result items always carry a page path, set in runSearch.
    connect(searchResults_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { view_->showPage(item->data(PageRole).toString()); });
    tabs_->addTab(page, QStringLiteral("&Search"));
}

bool HelpWindow::showTopic(const QString& path) {
    // The path is trimmed first. An empty path, or one the archive lacks, falls through to the
    // default topic.
    QString page = path.trimmed();
    if (!page.isEmpty() && view_->showPage(page))
        return true;
    return showDefaultTopic();
}

bool HelpWindow::showDefaultTopic() {
    const QString topic = archive_->defaultTopic();
    if (!topic.isEmpty() && view_->showPage(topic))
        return true;
    // A file compiled without a default topic opens at its first page in the contents.
    for (const SitemapEntry& e : flatten(contents_))
        if (!e.local.isEmpty() && view_->showPage(e.local))
            return true;
    return false;
}

void HelpWindow::showContents() {
    tabs_->setCurrentIndex(0);
}

void HelpWindow::showIndex() {
    tabs_->setCurrentIndex(1);
    indexWord_->setFocus();
}

void HelpWindow::showSearch(const QString& query) {
    tabs_->setCurrentIndex(2);
    searchWords_->setFocus();
    if (!query.isEmpty()) {
        searchWords_->setText(query);
        runSearch();
    }
}

bool HelpWindow::showKeyword(const QString& keywords) {
    const QList<SitemapEntry> all = flatten(index_);
    // Keywords are tried in the order given and each is trimmed. For each keyword, the first index
    // entry whose name matches it exactly, ignoring case, and whose page exists is shown: "Foo;
    // bar" tries every entry named "foo" before any named "bar".
    for (const QString& word : keywords.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString wanted = word.trimmed();
        for (const SitemapEntry& e : all)
            if (!e.local.isEmpty() && e.name.compare(wanted, Qt::CaseInsensitive) == 0 &&
                view_->showPage(e.local))
                return true;
    }
    return false;
}

void HelpWindow::selectInContents(const QString& page) {
    // The tree is walked depth-first and the first item whose page matches, ignoring case, becomes
    // current. If no item matches, the selection stays as it was.
    for (QTreeWidgetItemIterator it(contentsTree_); *it; ++it)
        if ((*it)->data(0, PageRole).toString().compare(page, Qt::CaseInsensitive) == 0) {
            contentsTree_->setCurrentItem(*it);
            return;
        }
}

// Moves to the first keyword that starts with the typed text, ignoring case. Empty text matches
// the first row, and text that matches nothing leaves the row unchanged.
void HelpWindow::indexWordEdited(const QString& text) {
    for (int i = 0; i < indexList_->count(); ++i)
        if (indexList_->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
            indexList_->setCurrentRow(i);
            return;
        }
}

void HelpWindow::showIndexItem() {
    QListWidgetItem* item = indexList_->currentItem();
    if (item && !item->data(PageRole).toString().isEmpty())
        view_->showPage(item->data(PageRole).toString());
}

void HelpWindow::loadPageTexts() {
    // Runs once per window, so pages read for the first search are reused by every later search.
    if (textsLoaded_)
        return;
    textsLoaded_ = true;
    // The match is non-greedy and may span lines, so the first title element is taken even when it
    // is split across lines.
    static const QRegularExpression titlePattern(QStringLiteral("<title>(.*?)</title>"),
                                                 QRegularExpression::CaseInsensitiveOption |
                                                     QRegularExpression::DotMatchesEverythingOption);
    for (const QString& f : archive_->files()) {
        if (!f.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) &&
            !f.endsWith(QLatin1String(".html"), Qt::CaseInsensitive))
            continue;
        const std::optional<QByteArray> bytes = archive_->read(f);
        if (!bytes)
            continue;
        const QString html = decodePage(*bytes);
        QTextDocument doc;
        doc.setHtml(html);
        QString title = titlePattern.match(html).captured(1).trimmed();
        if (title.isEmpty())
            title = QFileInfo(f).fileName();
        // The title falls back to the file name when a page has no title or an empty one. The
        // plain text comes from Qt's own HTML rendering, so markup and entities do not count as
        // words.
        pageTexts_.insert(f, {title, doc.toPlainText()});
    }
}

QList<std::pair<QString, QString>> HelpWindow::search(const QString& words) {
    loadPageTexts();
    QList<QRegularExpression> patterns;
    // Each whitespace-separated word is escaped and bounded by \b, so it must appear as a whole
    // word, ignoring case: "draw" does not match "drawn".
    for (const QString& w : words.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        patterns.append(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(w)),
                                           QRegularExpression::CaseInsensitiveOption));
    QList<std::pair<QString, QString>> found;
    if (patterns.isEmpty())
        return found;
    for (auto it = pageTexts_.cbegin(); it != pageTexts_.cend(); ++it) {
        // The title is searched together with the body, so a word found only in the title still
        // counts.
        const QString text = it->first + QLatin1Char('\n') + it->second;
        if (std::all_of(patterns.cbegin(), patterns.cend(),
                        [&](const QRegularExpression& p) { return p.match(text).hasMatch(); }))
            found.append({it->first, it.key()});
    }
    // The pairs are sorted by title, and pages with the same title by path.
    std::sort(found.begin(), found.end());
    return found;
}

void HelpWindow::runSearch() {
    searchResults_->clear();
    for (const auto& [title, page] : search(searchWords_->text())) {
        auto* item = new QListWidgetItem(title, searchResults_);
        item->setData(PageRole, page);
    }
    // The first result is selected, so Enter or activation can open it at once.
    if (searchResults_->count() > 0)
        searchResults_->setCurrentRow(0);
}

} // namespace htmlhelp
