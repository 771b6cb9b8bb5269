#pragma once
// The demo store after a night's work (products imported and sent, sales
// booked, the day closed), for the tests of a damaged database and its
// repair: made once a suite, each test starting from its files.
#include "tests/support/demoinstallation.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include <string>
#include <utility>

namespace repairtest {

// The demo after a night's work: products sent, sales booked and a day
// closed, so that every table holds rows.
struct NightsDemo
{
    explicit NightsDemo(const QString &folder)
        : demo(folder)
    {
        if (demo.made().first == 0)
            night = demo.nightsWork(20);
    }
    // What stops the tests, in words; empty when the demo worked.
    std::string failed() const
    {
        if (demo.made().first != 0)
            return demo.made().second.toStdString();
        return night.first != 0 ? night.second.toStdString() : std::string();
    }
    ulvotest::DemoInstallation demo;
    std::pair<int, QString> night;
};

// Each test from the night's files, kept aside once the suite made them.
class RepairDemo : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        root = new QTemporaryDir;
        nights = new NightsDemo(root->path());
        demo = &nights->demo;
        if (nights->failed().empty())
            nights->night = demo->bash(QStringLiteral("cd demo && mkdir base && cp Ulvo95/Database/Scale.mdb "
                                                     "Ulvo95/Database/ScaleApp.mdb Rq740/simulator.db base/"));
    }
    static void TearDownTestSuite()
    {
        delete nights;
        delete root;
        nights = nullptr;
        root = nullptr;
        demo = nullptr;
    }
    void SetUp() override
    {
        ASSERT_EQ(nights->failed(), std::string());
        const auto [restored, output] = demo->bash(QStringLiteral(
            "cd demo && rm -f Ulvo95/Database/*-danneggiato-* && cp base/Scale.mdb base/ScaleApp.mdb Ulvo95/Database/ "
            "&& cp base/simulator.db Rq740/"));
        ASSERT_EQ(restored, 0) << output.toStdString();
    }
    QString Data() const { return demo->path(QStringLiteral("Ulvo95/Database/Scale.mdb")); }
    static std::pair<int, QString> Scambo(const QString &arguments)
    {
        return demo->bash(QStringLiteral("cd demo/Ulvo95 && ./scambo ") + arguments);
    }

    static inline QTemporaryDir *root = nullptr;
    static inline NightsDemo *nights = nullptr;
    static inline ulvotest::DemoInstallation *demo = nullptr;
};

} // namespace repairtest
