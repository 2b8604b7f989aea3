#include "app/start.h"

int main(int argc, char* argv[])
{
    return lodrix::MAIN(argc, argv);
}
