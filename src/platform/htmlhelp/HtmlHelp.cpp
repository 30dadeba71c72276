#include "platform/htmlhelp/HtmlHelp.h"

namespace htmlhelp {
namespace {

QList<Call>& calls() {
    static QList<Call> list;
    return list;
}

qintptr recordCall(qintptr caller, const QString& file, int command, const QString& data) {
    calls().append(Call{caller, file, command, data});
    return 0;
}

Viewer& viewer() {
    static Viewer v = recordCall;
    return v;
}

} // namespace

qintptr HtmlHelpA(qintptr caller, const QString& file, int command, const QString& data) {
    return viewer()(caller, file, command, data);
}

void setViewer(Viewer v) {
    viewer() = v ? std::move(v) : Viewer(recordCall);
}

const QList<Call>& recordedCalls() {
    return calls();
}

void clearRecordedCalls() {
    calls().clear();
}

} // namespace htmlhelp

void HTMLHelp::HHDisplayContents(qintptr CallingForm) {
    HHWndHandle = htmlhelp::HtmlHelpA(CallingForm, CHMFile, htmlhelp::HH_DISPLAY_TOC, QString());
}

void HTMLHelp::HHDisplayTopicURL(qintptr CallingForm) {
    HHWndHandle = htmlhelp::HtmlHelpA(CallingForm, CHMFile, htmlhelp::HH_DISPLAY_TOPIC, HHTopicURL);
}
