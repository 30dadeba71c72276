#include "platform/web/FakeWebControl.h"

namespace web {

FakeWebControl::FakeWebControl(QWidget* parent) : WebControl(parent) {}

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
