/*
 * Keeps the installed host as a plain pointer; install neither owns it nor deletes it.
 */
#include "core/FormHost.h"

namespace formhost {
namespace {

FormHost* installed = nullptr;

} // namespace

FormHost* current() {
    return installed;
}

void install(FormHost* host) {
    installed = host;
}

} // namespace formhost
