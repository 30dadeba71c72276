#include "platform/web/FakeWebControl.h"

#include <QQuickWidget>
#include <QVBoxLayout>

namespace web {

// The page area is drawn as the engine's view draws it, into a texture: the window it goes into
// then changes its native window for one that can show it, as with the real browser.
FakeWebControl::FakeWebControl(QWidget* parent) : WebControl(parent) {
    auto* view = new QQuickWidget(this);
    view->setObjectName(QStringLiteral("view"));
    view->setResizeMode(QQuickWidget::SizeRootObjectToView);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
}

void FakeWebControl::Navigate(const QString& url) {
    navigated_ << url;
    calls_ << QStringLiteral("Navigate ") + url;
}

void FakeWebControl::GoBack() {
    calls_ << QStringLiteral("GoBack");
}

void FakeWebControl::GoForward() {
    calls_ << QStringLiteral("GoForward");
}

void FakeWebControl::Stop() {
    calls_ << QStringLiteral("Stop");
    busy_ = false;
}

void FakeWebControl::Refresh() {
    calls_ << QStringLiteral("Refresh");
}

void FakeWebControl::begin() {
    busy_ = true;
    emit DownloadBegin();
}

void FakeWebControl::arrive(const QString& url) {
    busy_ = false;
    location_ = url;
    emit NavigateComplete2(url);
    emit DocumentComplete();
}

void FakeWebControl::fail(const QString& url) {
    busy_ = false;
    emit NavigateError(url);
    emit DocumentComplete();
}

FakeWebControls::FakeWebControls() {
    setFactory([](QWidget* parent) { return new FakeWebControl(parent); });
}

FakeWebControls::~FakeWebControls() {
    setFactory({});
}

} // namespace web
