/*
 * Creates the module's single widget class by its exact, case-sensitive name and reports that
 * name.
 */
#include "leafbody.h"

#include "notebookpage.h"

#include <cstring>

namespace {
constexpr const char *kClassName = "LeafBody";
}

extern "C" QWidget *CreateControl(const char *className, QWidget *parent) {
    if (className && std::strcmp(className, kClassName) == 0)
        return new LeafBody(parent);
    return nullptr;
}

extern "C" int16_t LISTCLASSES(const char **names, int16_t capacity) {
    if (names && capacity > 0)
        names[0] = kClassName;
    // The count does not depend on `capacity`, so 1 is returned even when nothing was stored.
    return 1;
}
