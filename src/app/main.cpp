#include "app/start.h"
#include "platform/webengine/webengineview.h"

int main(int argc, char* argv[])
{
    // Only the program itself loads the web engine's libraries.
    lodrix::installWebEngine();
    return lodrix::MAIN(argc, argv);
}
