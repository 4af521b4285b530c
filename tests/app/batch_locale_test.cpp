// tests/app/batch_locale_test.cpp: zyntrel-batch on desktops set to German, French and Turkish.
//
// Each program is started as a user's session starts it: LANG names the
// locale, no LC_ variable overrides it, and LOCPATH points at the locales
// the test set-up made into the build folder (make_locales.sh). Whatever
// the program writes or reads must be what it is in the C locale, byte for
// byte; a check first makes sure that each locale is in force, with its
// decimal comma, so that no case passes in the C locale unknowingly.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/robustness/batch_process.h"
#include "tests/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

const char* const otherLocales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "tr_TR.UTF-8"};

// The environment of a user of `locale` ("C" for the C locale).
void UseLocale(const char* locale) {
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LC_CTYPE", "LC_MESSAGES", "LC_COLLATE", "LC_TIME", "LANGUAGE"})
        unsetenv(name);
    setenv("LOCPATH", ZYNTREL_LOCALES, 1);
    setenv("LANG", locale, 1);
}

std::string ShellOutput(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[256];
    size_t count;
    while (pipe && (count = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, count);
    if (pipe) pclose(pipe);
    return out;
}

class BatchLocale : public ScratchFolderTest {
protected:
    void SetUp() override {
        ScratchFolderTest::SetUp();
        for (const char* locale : otherLocales) {
            UseLocale(locale);
            ASSERT_EQ(ShellOutput("locale -k decimal_point 2>&1"), "decimal_point=\",\"\n")
                << locale << " is not in force (the set-up makes it into " ZYNTREL_LOCALES ")";
        }
    }
    void TearDown() override {
        UseLocale("C");
        ScratchFolderTest::TearDown();
    }

    // A folder of its own for each locale.
    fs::path FolderFor(const char* locale) {
        fs::path place = folder / locale;
        fs::create_directories(place);
        return place;
    }
};

// What a command left: its status, both streams, and the files it wrote.
struct Written {
    Outcome outcome;
    std::map<std::string, std::string> files;
};

Written RunIn(const char* locale, const fs::path& place, const std::string& arguments,
              const std::vector<std::string>& files) {
    UseLocale(locale);
    Written written{RunBatch(place.string(), arguments), {}};
    for (const std::string& file : files) written.files[file] = ReadWhole(place / file);
    return written;
}

void ExpectSame(const Written& c, const Written& other, const char* locale, const std::string& arguments) {
    EXPECT_EQ(other.outcome.status, c.outcome.status) << locale << ": " << arguments;
    EXPECT_EQ(other.outcome.out, c.outcome.out) << locale << ": " << arguments;
    EXPECT_EQ(other.outcome.err, c.outcome.err) << locale << ": " << arguments;
    for (const auto& [file, bytes] : c.files) {
        EXPECT_FALSE(bytes.empty()) << file << " of " << arguments;
        EXPECT_TRUE(other.files.at(file) == bytes) << locale << ": " << file << " of " << arguments;
    }
}

// locale_two.txt: entry 1 with cells of 1 ms and more ("1.02"), entry 2 all
// in capitals (" SIZE", which tr_TR's case rules do not match with " Size").
TEST_F(BatchLocale, LoggedEntriesAreReadComparedAndReportedAsInTheCLocale) {
    const struct {
        std::string arguments;
        std::vector<std::string> files;
    } commands[] = {
        {"show log.txt --entry 1 --png entry1.png", {"entry1.png"}},
        {"show log.txt --entry 2 --bmp entry2.bmp", {"entry2.bmp"}},
        {"compare log.txt:1 log.txt:2 --report --png compared.png", {"Compare2.txt", "compared.png"}},
        {"table log.txt --csv table.csv", {"table.csv"}},
    };
    std::map<std::string, std::vector<Written>> byLocale;
    for (const char* locale : {"C", "de_DE.UTF-8", "fr_FR.UTF-8", "tr_TR.UTF-8"}) {
        fs::path place = FolderFor(locale);
        fs::copy_file(fs::path(ZYNTREL_TEST_DATA) / "locale_two.txt", place / "log.txt");
        for (const auto& command : commands)
            byLocale[locale].push_back(RunIn(locale, place, command.arguments, command.files));
    }

    // The C locale's outcome, as the fixture says.
    const std::vector<Written>& c = byLocale["C"];
    for (const Written& w : c) EXPECT_EQ(w.outcome.status, 0) << w.outcome.err;
    EXPECT_EQ(c[0].outcome.out,
              "   K  SP min ms  DP min ms\n"
              "   1      0.214       1.46\n"
              "   2       1.02       3.31\n"
              "   4       2.19       7.55\n"
              "   8       12.1        120\n");
    EXPECT_TRUE(c[1].outcome.out.ends_with("   8       9.80        240\n")) << "the entry in capitals loads";
    EXPECT_TRUE(
        c[2].outcome.out.starts_with("   K     SP B/A     DP B/A\n"
                                     "   1       0.49       0.51\n"))
        << c[2].outcome.out;
    EXPECT_NE(c[2].files.at("Compare2.txt").find(" Minimum Ratio =  0.4907. Maximum Ratio = 2.0091\n"),
              std::string::npos)
        << c[2].files.at("Compare2.txt");
    EXPECT_NE(c[3].files.at("table.csv").find(",0.51,"), std::string::npos) << "1.02 ms at 2K: 0.51 ms per K";

    for (const char* locale : otherLocales)
        for (size_t k = 0; k < std::size(commands); k++)
            ExpectSame(c[k], byLocale[locale][k], locale, commands[k].arguments);
}

const QRegularExpression decimalComma("[0-9],[0-9]");

// Two minimum tables with the same sizes and, to three digits, the same times.
void ExpectSameFigures(const std::string& table, const std::string& printed, const char* locale) {
    QStringList rows = QString::fromStdString(table).split('\n');
    QStringList expected = QString::fromStdString(printed).split('\n');
    ASSERT_EQ(rows.size(), expected.size()) << locale << "\n" << table << printed;
    EXPECT_EQ(rows[0], expected[0]) << locale;
    for (qsizetype r = 1; r < rows.size() && !rows[r].isEmpty(); r++) {
        QStringList fields = rows[r].simplified().split(' '), wanted = expected[r].simplified().split(' ');
        ASSERT_EQ(fields.size(), wanted.size()) << locale << ": " << qPrintable(rows[r]);
        for (qsizetype f = 0; f < fields.size(); f++) {
            bool number = false;
            double value = fields[f].toDouble(&number), want = wanted[f].toDouble();
            EXPECT_TRUE(number) << locale << ": " << qPrintable(rows[r]);
            EXPECT_NEAR(value, want, want * 0.01) << locale << ": " << qPrintable(rows[r]);
        }
    }
}

// A run under each locale writes the log, the JSON document, the table and
// the progress lines in the C format; its entry then reads back anywhere.
// (A time just below 100 ms prints as "100.0" and reads back as "100": the
// printed table and the one read back agree to the log's digits.)
TEST_F(BatchLocale, ARunWritesTheCFormatAndItsEntryReadsBackAnywhere) {
    const QRegularExpression logRow("^ {1,4}[0-9]+( +[0-9]+(\\.[0-9]+)?){2}$");  // 100 ms and more: no decimals
    const QRegularExpression checkLine("^ Checks [SD]P( +[0-9]\\.[0-9]{6}e[-+][0-9]{2}){3}$");
    const QRegularExpression progressLine("^[SD]P [0-9]+K pass [12]/2 [0-9]+% [0-9]+\\.[0-9] s$");
    for (const char* locale : {"C", "de_DE.UTF-8", "fr_FR.UTF-8", "tr_TR.UTF-8"}) {
        fs::path place = FolderFor(locale);
        Written run = RunIn(locale, place, "run --passes 2 --min 256 --max 1024 --log runs.txt --json run.json",
                            {"runs.txt", "run.json"});
        ASSERT_EQ(run.outcome.status, 0) << locale << ": " << run.outcome.err;

        QString log = QString::fromStdString(run.files["runs.txt"]);
        int rows = 0, checks = 0;
        for (const QString& line : log.split('\n')) {
            rows += logRow.match(line).hasMatch();
            checks += checkLine.match(line).hasMatch();
        }
        EXPECT_EQ(rows, 6) << locale << ": three sizes, two precisions\n" << qPrintable(log);
        EXPECT_EQ(checks, 2) << locale << "\n" << qPrintable(log);
        int progress = 0;
        for (const QString& line : QString::fromStdString(run.outcome.err).split('\n'))
            progress += progressLine.match(line).hasMatch();
        EXPECT_EQ(progress, 12) << locale << "\n" << run.outcome.err;
        for (const std::string& text : {run.outcome.out, run.outcome.err, run.files["runs.txt"], run.files["run.json"]})
            EXPECT_FALSE(decimalComma.match(QString::fromStdString(text)).hasMatch()) << locale << "\n" << text;

        QJsonParseError error{};
        QByteArray json = QByteArray::fromStdString(run.files["run.json"]);
        QJsonObject document = QJsonDocument::fromJson(json, &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << locale;
        EXPECT_GT(document["sp"].toArray()[0].toObject()["minimumMs"].toDouble(), 0.0) << locale;

        // The entry reads back, in the C locale and in the run's own, as the
        // figures the run printed (to the log's three digits).
        Written shown = RunIn("C", place, "show runs.txt", {});
        ExpectSameFigures(shown.outcome.out, run.outcome.out.substr(0, run.outcome.out.find("\n\n") + 1), locale);
        EXPECT_EQ(RunIn(locale, place, "show runs.txt", {}).outcome.out, shown.outcome.out) << locale;
    }
}

}  // namespace
