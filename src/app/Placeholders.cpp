#include "app/Placeholders.h"

#include <QLabel>
#include <QVBoxLayout>

namespace forms {

PlaceholderForm::PlaceholderForm(const QString& name, const QString& caption) : DataForm(name, caption) {
    setFrameSizeTwips(9000, 5000);
}

PlaceholderWebView::PlaceholderWebView(const QString& name, const QString& caption)
    : DataForm(name, caption, Shell::Plain), brwWebBrowser(new QLabel(this)) {
    brwWebBrowser->setObjectName(QStringLiteral("brwWebBrowser"));
    brwWebBrowser->setTextInteractionFlags(Qt::TextSelectableByMouse);
    brwWebBrowser->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(brwWebBrowser);
}

void PlaceholderWebView::Navigate(const QString& url) {
    visited_ << url;
    brwWebBrowser->setText(url);
}

} // namespace forms
