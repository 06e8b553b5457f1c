#include "LoaderApp.h"

int runLoader(int, char**) {
    // The tray loader comes with its own change; until then it starts and ends at once.
    return 0;
}
