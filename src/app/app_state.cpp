/*
 * Holds the one AppState, built when App() is first called.
 */
#include "app_state.h"

namespace vt {

AppState& App() {
    static AppState state;
    return state;
}

}  // namespace vt
