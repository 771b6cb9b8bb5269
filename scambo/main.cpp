#include "platform/locale.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    platform::AppLocale::install();
    platform::AppLocale::installTranslations();
    std::puts("scambo");
    return 0;
}
