// velmora-cli's command line without running it: the logon text, the options a command takes, the
// password wiped from argv, and the restore screen's step names as its form holds them.

#include "CliArguments.h"
#include "OperationSteps.h"

#include <QFile>
#include <QMap>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(CliArguments, ConnectText_UserPasswordAndHost) {
    struct Case {
        const char* text;
        bool valid;
        const char* user;
        const char* password;  // nullptr: none given
        const char* host;
    };
    const std::vector<Case> cases{
        {"system@DEMO", true, "system", nullptr, "DEMO"},
        {"system/manager@DEMO", true, "system", "manager", "DEMO"},
        {" system / p@ss/w@DEMO ", true, "system", "p@ss/w", "DEMO"},  // the host follows the last "@"
        {"system/@DEMO", true, "system", "", "DEMO"},
        {"system", false, "", nullptr, ""},
        {"@DEMO", false, "", nullptr, ""},
        {"system@", false, "", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<ConnectText> parsed = ParseConnectText(QString::fromUtf8(c.text));
        ASSERT_EQ(parsed.has_value(), c.valid);
        if (!c.valid) continue;
        EXPECT_EQ(parsed->user, QString::fromUtf8(c.user));
        EXPECT_EQ(parsed->host, QString::fromUtf8(c.host));
        ASSERT_EQ(parsed->password.has_value(), c.password != nullptr);
        if (c.password) {
            EXPECT_EQ(*parsed->password, QString::fromUtf8(c.password));
        }
    }
}

TEST(CliArguments, CommandOptions_NamesUpperCasedToolPerCommandFlags) {
    const ParsedCommandLine restore = ParseCommandLine(
        {"velmora-cli", "restore", "--connect=system@DEMO", "--dump", " /d/SCOTT.DMP ", "--user", "scott", "--imp",
         "/t/imp", "--quiet"});
    ASSERT_EQ(restore.kind, ParsedCommandLine::Run) << restore.text.toStdString();
    EXPECT_EQ(restore.options.command, CliCommand::Restore);
    EXPECT_EQ(restore.options.connect.host, "DEMO");
    EXPECT_EQ(restore.options.dump, "/d/SCOTT.DMP");
    EXPECT_EQ(restore.options.user, "SCOTT");
    EXPECT_EQ(restore.options.tool, "/t/imp");
    EXPECT_TRUE(restore.options.quiet);

    const ParsedCommandLine exported =
        ParseCommandLine({"velmora-cli", "export", "--connect", "s@D", "--user", "hr", "--dir", "/x", "--exp", "/t/exp"});
    ASSERT_EQ(exported.kind, ParsedCommandLine::Run);
    EXPECT_EQ(exported.options.tool, "/t/exp");
    EXPECT_FALSE(exported.options.quiet);

    const ParsedCommandLine drop =
        ParseCommandLine({"velmora-cli", "drop-user", "--connect", "s@D", "--user", "hr", "--cascade"});
    ASSERT_EQ(drop.kind, ParsedCommandLine::Run);
    EXPECT_TRUE(drop.options.cascade);

    // An option of another command is refused, not ignored.
    EXPECT_EQ(ParseCommandLine({"velmora-cli", "users", "--connect", "s@D", "--cascade"}).kind,
              ParsedCommandLine::UsageError);
    EXPECT_EQ(ParseCommandLine({"velmora-cli", "import", "--connect", "s@D", "--dump", "f", "--from", "a", "--to", "b",
                                "--exp", "/t/exp"})
                  .kind,
              ParsedCommandLine::UsageError);
    // The reference user's own name, in any letter case, would drop it.
    EXPECT_EQ(ParseCommandLine({"velmora-cli", "create-user", "--connect", "s@D", "--like", "hr", "--user", "HR"}).kind,
              ParsedCommandLine::UsageError);
    EXPECT_EQ(ParseCommandLine({"velmora-cli", "drop-user", "--help"}).kind, ParsedCommandLine::Help);
}

TEST(CliArguments, TakeArguments_WipesTheConnectPasswordInArgvAndKeepsItInTheCopy) {
    std::vector<std::string> texts{"velmora-cli",   "users", "--connect", "sys/se@cret@DEMO",
                                   "--connect=a/bc@H", "-connect", "x/yz",  "--user", "u/v@w"};
    std::vector<std::vector<char>> buffers;
    std::vector<char*> argv;
    for (const std::string& t : texts) buffers.emplace_back(t.c_str(), t.c_str() + t.size() + 1);
    for (auto& b : buffers) argv.push_back(b.data());

    const QStringList copy = TakeArguments(int(argv.size()), argv.data());
    EXPECT_EQ(copy.at(3), "sys/se@cret@DEMO");
    EXPECT_STREQ(argv[3], "sys/*******@DEMO");
    EXPECT_STREQ(argv[4], "--connect=a/**@H");
    EXPECT_STREQ(argv[6], "x/**");
    EXPECT_STREQ(argv[8], "u/v@w");  // not a logon
}

// lblMessage_N and lblTitle_N of a form, their blanks that only break the label left out.
QMap<QString, QString> StepLabels(const QString& form) {
    QFile file(QStringLiteral(VELMORA_SOURCE_DIR) + "/src/screens/" + form);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << form.toStdString();
    QXmlStreamReader xml(&file);
    QMap<QString, QString> labels;
    QString widget;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("widget"))
            widget = xml.attributes().value("name").toString();
        if (xml.isStartElement() && xml.name() == QLatin1String("string") &&
            (widget.startsWith("lblMessage_") || widget.startsWith("lblTitle_")))
            labels[widget] = xml.readElementText().simplified().replace("、 ", "、");
    }
    return labels;
}

TEST(OperationSteps, Panels_AreTheScreensLabels) {
    struct Case {
        const char* form;
        const StepPanel& panel;
        int messages;
    };
    for (const Case& c : {Case{"frmRestore.ui", RestoreStepPanel(), 9}, Case{"frmCreateUser.ui", CreateUserStepPanel(), 7}}) {
        SCOPED_TRACE(c.form);
        const QMap<QString, QString> labels = StepLabels(c.form);
        ASSERT_EQ(c.panel.messages.size(), c.messages);
        ASSERT_EQ(c.panel.titles.size(), 2);
        for (int i = 0; i < c.panel.messages.size(); ++i)
            EXPECT_EQ(c.panel.messages[i], labels.value(QStringLiteral("lblMessage_%1").arg(i))) << i;
        for (int i = 0; i < c.panel.titles.size(); ++i)
            EXPECT_EQ(c.panel.titles[i], labels.value(QStringLiteral("lblTitle_%1").arg(i))) << i;
    }
}

}  // namespace
