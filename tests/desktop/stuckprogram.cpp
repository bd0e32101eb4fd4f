// A program that takes the end signals as the game does and then never returns to its event loop,
// as a UI thread stuck in a call that never comes back. Prints "stuck" when it is.
#include "toolkit/signals.h"
#include "toolkit/toolkit.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    tk::Seams seams;
    tk::endOnSignals(seams);
    std::fputs("stuck\n", stdout);
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}
