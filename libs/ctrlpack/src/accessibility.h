// What screen readers and UI-test tools learn about the controls: role, caption as a person
// reads it, and actions that notify exactly as a click does.
#pragma once

namespace ctrlpack {

/// Installs the accessible-interface factory of the controls (once per loaded copy of the
/// controls); it is removed again when the library is unloaded.
void installAccessibility();

} // namespace ctrlpack
