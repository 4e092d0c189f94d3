/*
 * Sets up the process before the first input and turns a broken promise into a crash that
 * libFuzzer records.
 */
#include "support.h"

#include "shell/libraries.h"

#include "platform/messages.h"

#include <cstdio>
#include <cstdlib>

namespace fuzzing {

void PrepareCore() {
    // Static, so that the modules stay bound after this function returns.
    static orven::Libraries libraries;
    if (!libraries.bind(ORVEN_BIN_DIR, {"splines", "linalg", "exprcalc", "dataread"}))
        std::abort();
    platform::SetMessageResponder([](const platform::MessageRequest &request) {
        return platform::DefaultAnswer(request.buttons);
    });
}

void Expect(bool holds, const char *promise) {
    if (holds)
        return;
    // stderr is unbuffered, so the promise is printed before the abort.
    std::fprintf(stderr, "broken: %s\n", promise);
    std::abort();
}

} // namespace fuzzing
