/*
 * Exposes the class table through C entry points and installs the accessibility support when the
 * library is loaded.
 */
#include "ctrlpack.h"

#include "accessibility.h"
#include "controlclasses.h"

#include <algorithm>

namespace {

// Screen readers know the controls as soon as the library is loaded.
struct LoadTimeSetup {
    LoadTimeSetup() { ctrlpack::installAccessibility(); }
} const setup;

} // namespace

extern "C" QWidget *CreateControl(const char *className, QWidget *parent) {
    return ctrlpack::createControl(className, parent);
}

// Returns the full count even when `capacity` is smaller: with room for 2 of 3 names it fills 2
// and returns 3. Null `names` just asks for the count.
extern "C" int16_t LISTCLASSES(const char **names, int16_t capacity) {
    const auto classes = ctrlpack::controlClasses();
    const int16_t count = static_cast<int16_t>(classes.size());
    if (names)
        for (int16_t k = 0; k < std::min(count, capacity); ++k)
            names[k] = classes[k].name;
    return count;
}
