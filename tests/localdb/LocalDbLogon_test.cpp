#include <gtest/gtest.h>

#include "Dictionary.h"
#include "PasswordHash.h"
#include "Sqlite.h"
#include "TestDatabase.h"

using localdb::OraError;
using localdb::Session;

namespace {

int logonError(const std::string& host, const std::string& user, const std::string& password) {
    try {
        Session::open(host, user, password);
    } catch (const OraError& e) {
        return e.code();
    }
    return 0;
}

}  // namespace

TEST(LocalDbLogon, RefusesAsOracleDoesAndAcceptsWhatOracleAccepts) {
    TestDatabase db;
    db.createUser("SCOTT", "Tiger");
    db.run("system/manager", {"CREATE USER NOSESSION IDENTIFIED BY pw",
                              "CREATE USER LOCKEDOUT IDENTIFIED BY pw ACCOUNT LOCK", "GRANT CONNECT TO LOCKEDOUT",
                              "CREATE ROLE NESTED_ROLE", "GRANT CONNECT TO NESTED_ROLE",
                              "CREATE ROLE OUTER_ROLE", "GRANT NESTED_ROLE TO OUTER_ROLE",
                              "CREATE USER VIAROLE IDENTIFIED BY pw", "GRANT OUTER_ROLE TO VIAROLE"});
    struct Case {
        const char* host;
        const char* user;
        const char* password;
        int code;
    } cases[] = {
        {"NOSUCHDB", "system", "manager", 12154},
        {"../TESTDB", "system", "manager", 12154},
        {"testdb", "system", "manager", 0},      // host strings ignore case
        {"TESTDB", "SYSTEM", "Manager", 1017},   // passwords keep their case
        {"TESTDB", "nobody", "manager", 1017},   // unknown user: same answer as a wrong password
        {"TESTDB", "scott", "Tiger", 0},         // unquoted user names are upper-cased
        {"TESTDB", "\"scott\"", "Tiger", 1017},  // a quoted name keeps its case
        {"TESTDB", "scott", "tiger", 1017},
        {"TESTDB", "CONNECT", "x", 1017},        // a role is not a user
        {"TESTDB", "system", "", 1005},          // no password: refused before the user is looked up
        {"TESTDB", "nobody", "\"\"", 1005},
        {"TESTDB", "nosession", "pw", 1045},
        {"TESTDB", "lockedout", "pw", 28000},
        {"TESTDB", "lockedout", "wrong", 1017},  // a locked account does not reveal itself
        {"TESTDB", "viarole", "pw", 0},          // CREATE SESSION through nested roles
        {"TESTDB", "sys", "manager", 0},         // SYS takes SYSTEM's password
    };
    for (const auto& c : cases)
        EXPECT_EQ(logonError(c.host, c.user, c.password), c.code) << c.host << " " << c.user << "/" << c.password;
}

TEST(LocalDbLogon, MessagesCarryOraclesTexts) {
    TestDatabase db;
    db.run("system/manager", {"CREATE USER NOSESSION IDENTIFIED BY pw"});
    try {
        Session::open("TESTDB", "system", "bad");
        FAIL();
    } catch (const OraError& e) {
        EXPECT_STREQ(e.what(), "ORA-01017: invalid username/password; logon denied");
    }
    try {
        Session::open("TESTDB", "nosession", "pw");
        FAIL();
    } catch (const OraError& e) {
        EXPECT_STREQ(e.what(), "ORA-01045: user NOSESSION lacks CREATE SESSION privilege; logon denied");
    }
    try {
        Session::open("NOWHERE", "system", "manager");
        FAIL();
    } catch (const OraError& e) {
        EXPECT_STREQ(e.what(), "ORA-12154: TNS:could not resolve the connect identifier specified");
    }
}

TEST(LocalDbLogon, CreatingAnExistingDatabaseIsRefused) {
    TestDatabase db;
    EXPECT_THROW(localdb::createDatabase("testdb", "other"), OraError);
    EXPECT_NO_THROW(Session::open("TESTDB", "system", "manager"));  // the first one is untouched
}

TEST(LocalDbLogon, AccountUnlockAndPasswordChangeTakeEffect) {
    TestDatabase db;
    db.createUser("BLAKE", "first");
    db.run("system/manager", {"ALTER USER BLAKE ACCOUNT LOCK"});
    EXPECT_EQ(logonError("TESTDB", "blake", "first"), 28000);
    db.run("system/manager", {"ALTER USER BLAKE IDENTIFIED BY second ACCOUNT UNLOCK"});
    EXPECT_EQ(logonError("TESTDB", "blake", "first"), 1017);
    EXPECT_EQ(logonError("TESTDB", "blake", "second"), 0);
}

namespace {

// SALT and PASSWORD_HASH of a principal, read from the dictionary file itself.
std::pair<std::string, std::string> storedVerifier(const TestDatabase& db, const std::string& name) {
    localdb::Connection dict(db.root() + "/TESTDB/dictionary.db", localdb::Connection::Durability::Full);
    localdb::Statement s(dict.get(), "SELECT SALT, PASSWORD_HASH FROM PRINCIPALS WHERE NAME = ?");
    s.bind(1, name);
    return s.step() ? std::make_pair(s.text(0), s.text(1)) : std::make_pair(std::string(), std::string());
}

}  // namespace

TEST(LocalDbLogon, PasswordsAreKeptAsSaltedSlowVerifiers) {
    TestDatabase db("TESTDB", "manager", localdb::kDefaultVerifierCost);
    db.createUser("SCOTT", "same");
    db.createUser("BLAKE", "same");
    const auto scott = storedVerifier(db, "SCOTT"), blake = storedVerifier(db, "BLAKE");
    const std::string form = "ARGON2ID$m=19456,t=2,p=1$";
    EXPECT_EQ(scott.second.rfind(form, 0), 0u) << scott.second;
    EXPECT_EQ(scott.second.size(), form.size() + 64) << scott.second;  // 32 bytes of output
    EXPECT_EQ(scott.first.size(), 32u);                                 // 16 random bytes
    EXPECT_NE(scott.first, blake.first);
    EXPECT_NE(scott.second, blake.second);
    EXPECT_EQ(scott.second.find("same"), std::string::npos);
}

namespace {

// Verifiers of every form for the password "manager". The Argon2id digests come from the reference
// implementation's command-line tool (salt "0123456789abcdef"), the PBKDF2 one from Python's hashlib.
const std::string kSaltOfText = "30313233343536373839616263646566";
const std::string kArgon2idDefault =
    "ARGON2ID$m=19456,t=2,p=1$354768ce03c7bdf7dbcdcd8363da286a27316ea221464e9d7d599eee523ac7f6";
const std::string kArgon2idCheapest =
    "ARGON2ID$m=8,t=1,p=1$09a46010a691b1ebd5f0e03fcd4bad1985a4998c06de6d259996a25ae954806f";
const std::string kPbkdf2Salt = "00112233445566778899aabbccddeeff";
const std::string kPbkdf2 =
    "PBKDF2-SHA512$1000$260d21a7810d9d6ec47ecbddd861dbeb4682c83fb1d6e857de82dc7484d7fc42ea74b273f8cbf53f7166a1dc52d0"
    "87b8d6bd22a947b8b656d6013e611e4f56eb";
const std::string kSha256 = "bbff470c9f6c09ec08f5027d1ab13b28097783a91e82b8cc3ec47b95351a0424";  // same salt

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

}  // namespace

TEST(LocalDbLogon, VerifiersOfEveryFormAnswerTheirPasswordOnly) {
    struct Case {
        std::string salt, hash;
    } cases[] = {{kSaltOfText, kArgon2idDefault}, {kSaltOfText, kArgon2idCheapest}, {kPbkdf2Salt, kPbkdf2},
                 {kPbkdf2Salt, kSha256}};
    for (const auto& c : cases) {
        EXPECT_TRUE(localdb::verifierMatches(c.salt, c.hash, "manager")) << c.hash;
        EXPECT_FALSE(localdb::verifierMatches(c.salt, c.hash, "Manager")) << c.hash;
        EXPECT_FALSE(localdb::verifierMatches(c.salt, c.hash, "")) << c.hash;
        EXPECT_FALSE(localdb::verifierMatches(kSaltOfText == c.salt ? kPbkdf2Salt : kSaltOfText, c.hash, "manager"))
            << c.hash;
        // Only the current form with the database's cost stays as it is after a logon.
        EXPECT_EQ(localdb::verifierIsCurrent(c.hash, localdb::kDefaultVerifierCost), c.hash == kArgon2idDefault);
    }
}

TEST(LocalDbLogon, DamagedVerifiersMatchNoPasswordAndAllocateNothingAbsurd) {
    const std::string digest = kArgon2idCheapest.substr(kArgon2idCheapest.rfind('$') + 1);
    struct Case {
        std::string salt, hash;
    } cases[] = {
        {kSaltOfText, replaced(kArgon2idCheapest, "m=8,", "m=999999999,")},   // far above 1 GiB
        {kSaltOfText, replaced(kArgon2idCheapest, "m=8,", "m=2097152,")},     // 2 GiB
        {kSaltOfText, replaced(kArgon2idCheapest, "m=8,", "m=99999999999,")}, // beyond any integer read
        {kSaltOfText, replaced(kArgon2idCheapest, "m=8,", "m=4,")},           // below what Argon2id takes
        {kSaltOfText, replaced(kArgon2idCheapest, "m=8,", "m=-8,")},
        {kSaltOfText, replaced(kArgon2idCheapest, "m=8,", "m=,")},
        {kSaltOfText, replaced(kArgon2idCheapest, "t=1,", "t=101,")},
        {kSaltOfText, replaced(kArgon2idCheapest, "t=1,", "t=0,")},
        {kSaltOfText, replaced(kArgon2idCheapest, "p=1", "p=4")},
        {kSaltOfText, replaced(kArgon2idCheapest, ",p=1", "")},
        {kSaltOfText, kArgon2idCheapest.substr(0, kArgon2idCheapest.size() - 2)},
        {kSaltOfText, kArgon2idCheapest + "00"},
        {kSaltOfText, replaced(kArgon2idCheapest, digest, "")},
        {kSaltOfText, replaced(kArgon2idCheapest, digest, std::string(64, 'g'))},
        {kSaltOfText.substr(2), kArgon2idCheapest},  // a salt of 15 bytes
        {"zz" + kSaltOfText.substr(2), kArgon2idCheapest},
        {"", kArgon2idCheapest},
        {kPbkdf2Salt, replaced(kPbkdf2, "$1000$", "$0$")},
        {kPbkdf2Salt, replaced(kPbkdf2, "$1000$", "$999999999$")},  // hours of work
        {kPbkdf2Salt, replaced(kPbkdf2, "$1000$", "$-1000$")},
        {kPbkdf2Salt, kPbkdf2.substr(0, kPbkdf2.size() - 2)},
        {kPbkdf2Salt, ""},
    };
    for (const auto& c : cases) {
        bool matched = true;
        EXPECT_NO_THROW(matched = localdb::verifierMatches(c.salt, c.hash, "manager")) << c.salt << " " << c.hash;
        EXPECT_FALSE(matched) << c.salt << " " << c.hash;
    }

    // At logon: refused, and the entry stays as it is.
    TestDatabase db;
    db.createUser("SCOTT", "manager");
    {
        localdb::Connection dict(db.root() + "/TESTDB/dictionary.db", localdb::Connection::Durability::Full);
        dict.exec("UPDATE PRINCIPALS SET SALT = '" + kSaltOfText + "', PASSWORD_HASH = '" +
                  replaced(kArgon2idCheapest, "m=8,", "m=999999999,") + "' WHERE NAME = 'SCOTT'");
    }
    const auto damaged = storedVerifier(db, "SCOTT");
    EXPECT_EQ(logonError("TESTDB", "scott", "manager"), 1017);
    EXPECT_EQ(storedVerifier(db, "SCOTT"), damaged);
}

TEST(LocalDbLogon, ADatabaseOfAnEarlierVersionLogsOnAndItsVerifiersAreUpgraded) {
    // The setting of the version before (an iteration count), and a damaged one: both give the
    // default cost.
    for (const char* settings : {"('VERIFIER_ITERATIONS', '1000')",
                                 "('VERIFIER_MEMORY_KIB', '99999999999'), ('VERIFIER_PASSES', '2')"}) {
        SCOPED_TRACE(settings);
        TestDatabase db;
        db.createUser("SCOTT", "tiger");
        db.createUser("BLAKE", "manager");
        {
            localdb::Connection dict(db.root() + "/TESTDB/dictionary.db", localdb::Connection::Durability::Full);
            dict.exec(std::string("DELETE FROM SETTINGS; INSERT INTO SETTINGS(NAME, VALUE) VALUES ") + settings);
            dict.exec("UPDATE PRINCIPALS SET SALT = '" + kPbkdf2Salt + "', PASSWORD_HASH = '" + kPbkdf2 +
                      "' WHERE NAME = 'SYSTEM'");
            // SHA-256, 201 rounds, of "tiger".
            dict.exec("UPDATE PRINCIPALS SET SALT = '0f1e2d3c4b5a69788796a5b4c3d2e1f0', PASSWORD_HASH = "
                      "'634f4bccdc2d14bb1332e8b616484e2becc1996a918cddf2b921b2cf5378daa6' WHERE NAME = 'SCOTT'");
            // Argon2id of another cost.
            dict.exec("UPDATE PRINCIPALS SET SALT = '" + kSaltOfText + "', PASSWORD_HASH = '" + kArgon2idCheapest +
                      "' WHERE NAME = 'BLAKE'");
        }
        for (const char* user : {"SYSTEM", "SCOTT", "BLAKE"}) {
            const auto earlier = storedVerifier(db, user);
            EXPECT_EQ(logonError("TESTDB", user, "wrong"), 1017) << user;
            EXPECT_EQ(storedVerifier(db, user), earlier) << user;  // a wrong password changes nothing
        }
        EXPECT_EQ(logonError("TESTDB", "system", "manager"), 0);
        EXPECT_EQ(logonError("TESTDB", "scott", "tiger"), 0);
        EXPECT_EQ(logonError("TESTDB", "blake", "manager"), 0);
        db.createUser("ALLEN", "new");
        for (const char* user : {"SYSTEM", "SCOTT", "BLAKE", "ALLEN"}) {
            const auto upgraded = storedVerifier(db, user);
            EXPECT_EQ(upgraded.second.rfind("ARGON2ID$m=19456,t=2,p=1$", 0), 0u) << user << ": " << upgraded.second;
        }
        EXPECT_EQ(logonError("TESTDB", "scott", "tiger"), 0);  // the new form answers the same password
        EXPECT_EQ(logonError("TESTDB", "scott", "lion"), 1017);
        EXPECT_EQ(logonError("TESTDB", "system", "manager"), 0);
    }
}

TEST(LocalDbLogon, TheUpgradeOfAVerifierLeavesAPasswordChangedMeanwhile) {
    TestDatabase db;
    db.createUser("SCOTT", "tiger");
    {
        localdb::Connection dict(db.root() + "/TESTDB/dictionary.db", localdb::Connection::Durability::Full);
        dict.exec("UPDATE PRINCIPALS SET SALT = '" + kPbkdf2Salt + "', PASSWORD_HASH = '" + kPbkdf2 +
                  "' WHERE NAME = 'SCOTT'");
    }
    // A logon's steps with ALTER USER between its check of the password and the upgrade.
    localdb::Dictionary dict(db.root() + "/TESTDB/dictionary.db");
    const auto scott = dict.find("SCOTT");
    ASSERT_TRUE(scott);
    std::string earlier;
    ASSERT_TRUE(dict.passwordMatches(scott->id, "manager", &earlier));
    EXPECT_EQ(earlier, kPbkdf2);
    db.run("system/manager", {"ALTER USER SCOTT IDENTIFIED BY lion"});
    dict.write([&] { dict.renewVerifier(scott->id, "manager", earlier); });
    EXPECT_EQ(logonError("TESTDB", "scott", "manager"), 1017);
    EXPECT_EQ(logonError("TESTDB", "scott", "lion"), 0);
}
