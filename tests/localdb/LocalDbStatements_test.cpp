#include <gtest/gtest.h>

#include "TestDatabase.h"

using localdb::OraError;
using Rows = std::vector<std::vector<std::string>>;

namespace {

std::string messageOf(localdb::Session& session, const std::string& sql) {
    try {
        session.execute(sql);
    } catch (const OraError& e) {
        return e.what();
    }
    return {};
}

Rows rowsOf(localdb::Session& session, const std::string& sql) {
    auto cursor = session.query(sql);
    Rows rows;
    while (cursor->next()) {
        std::vector<std::string> row;
        for (int i = 0; i < cursor->columnCount(); ++i) row.push_back(cursor->value(i).value_or("(null)"));
        rows.push_back(row);
    }
    return rows;
}

const std::string kUserList = " SELECT NAME FROM SYS.USER$ \r WHERE TYPE#=1 ORDER BY NAME ";

}  // namespace

TEST(LocalDbDictionary, QueriesOfTheProgramAnswerAsOnAServer) {
    TestDatabase db;
    db.createUser("SCOTT", "tiger", {"CREATE VIEW"});
    auto system = db.logon("system/manager");
    EXPECT_EQ(rowsOf(*system, kUserList), (Rows{{"SCOTT"}, {"SYS"}, {"SYSTEM"}}));  // roles are not listed

    auto scott = db.logon("scott/tiger");
    EXPECT_EQ(rowsOf(*scott, "select * from user_sys_privs Where USERNAME = 'SCOTT'"),
              (Rows{{"SCOTT", "CREATE VIEW", "NO"}}));
    EXPECT_EQ(rowsOf(*scott, "select * from user_role_privs Where USERNAME = 'SCOTT' ORDER BY GRANTED_ROLE"),
              (Rows{{"SCOTT", "CONNECT", "NO", "YES", "NO"}, {"SCOTT", "RESOURCE", "NO", "YES", "NO"}}));
    EXPECT_TRUE(rowsOf(*scott, "select * from user_sys_privs Where USERNAME = 'scott'").empty());  // literals exact
    auto cursor = scott->query("select * from user_role_privs Where USERNAME = 'SCOTT'");
    ASSERT_TRUE(cursor->next());
    EXPECT_EQ(cursor->value("granted_role").value_or(""), "CONNECT");  // columns found by name, any case
    EXPECT_THROW(cursor->value("NO_SUCH_COLUMN"), OraError);

    EXPECT_EQ(rowsOf(*system, "select DEFAULT_TABLESPACE,TEMPORARY_TABLESPACE from dba_users Where USERNAME = 'SCOTT'"),
              (Rows{{"USERS", "TEMP"}}));
    EXPECT_TRUE(rowsOf(*system, "select DEFAULT_TABLESPACE,TEMPORARY_TABLESPACE from dba_users Where USERNAME = 'scott'").empty());
}

TEST(LocalDbDictionary, DateFormatOfTheSessionAppliesToDatesRead) {
    TestDatabase db;
    auto s = db.logon("system/manager");
    s->execute("CREATE TABLE T (D DATE)");
    s->execute("INSERT INTO T VALUES (TO_DATE('2024-03-05 14:07:09', 'YYYY-MM-DD HH24:MI:SS'))");
    EXPECT_EQ(rowsOf(*s, "SELECT D FROM T"), (Rows{{"05-MAR-24"}}));
    s->execute("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY/MM/DD HH24:MI:SS'");
    EXPECT_EQ(rowsOf(*s, "SELECT D, TO_CHAR(D, 'DD Mon YYYY') FROM T"), (Rows{{"2024/03/05 14:07:09", "05 Mar 2024"}}));
    EXPECT_EQ(OraCodeOf(*s, "ALTER SESSION SET NLS_DATE_FORMAT = 'QQQ'"), 1821);
}

TEST(LocalDbUsers, CreateGrantAndDropAnswerWithOraclesCodes) {
    TestDatabase db;
    db.createUser("SCOTT", "tiger");
    db.run("system/manager", {"CREATE ROLE APP_ROLE"});
    auto s = db.logon("system/manager");
    struct Case {
        const char* sql;
        int code;
    } cases[] = {
        {"CREATE USER BLAKE IDENTIFIED BY \"p@ss word\"\r\n DEFAULT TABLESPACE USERS\r\n TEMPORARY TABLESPACE TEMP\r\n ACCOUNT UNLOCK", 0},
        {"CREATE USER blake IDENTIFIED BY x", 1920},
        {"CREATE USER APP_ROLE IDENTIFIED BY x", 1920},  // one name space with roles
        {"CREATE USER JONES IDENTIFIED BY x DEFAULT TABLESPACE NOWHERE TEMPORARY TABLESPACE TEMP", 959},
        {"CREATE USER JONES IDENTIFIED BY x DEFAULT TABLESPACE USERS TEMPORARY TABLESPACE NOWHERE", 959},
        {"CREATE USER JONES IDENTIFIED BY 'x'", 988},
        {"CREATE USER JONES IDENTIFIED BY 1abc", 988},
        {"CREATE ROLE APP_ROLE", 1921},
        {"GRANT CREATE SESSION TO BLAKE", 0},
        {"GRANT APP_ROLE TO BLAKE", 0},
        {"GRANT NO_SUCH_ROLE TO BLAKE", 1919},
        {"GRANT CREATE NOTHING TO BLAKE", 990},
        {"GRANT CREATE SESSION TO NOBODY", 1917},
        {"GRANT APP_ROLE TO APP_ROLE", 1934},
        {"REVOKE CREATE TABLE FROM BLAKE", 1952},
        {"DROP USER NOBODY", 1918},
        {"DROP USER NOBODY CASCADE", 1918},
        {"SELEKT 1 FROM DUAL", 900},
    };
    for (const auto& c : cases) EXPECT_EQ(OraCodeOf(*s, c.sql), c.code) << c.sql;
    EXPECT_NO_THROW(db.logon("blake/p@ss word"));
    EXPECT_EQ(messageOf(*s, "DROP USER NOBODY"), "ORA-01918: user 'NOBODY' does not exist");
    EXPECT_EQ(messageOf(*s, "CREATE USER scott IDENTIFIED BY x"),
              "ORA-01920: user name 'SCOTT' conflicts with another user or role name");
}

TEST(LocalDbUsers, TheFourPackageBlocksGrantTheDictionaryPrivileges) {
    TestDatabase db;
    db.createUser("BLAKE", "pw");
    auto s = db.logon("system/manager");
    const std::string u = "BLAKE";
    s->execute("BEGIN dbms_resource_manager_privs.grant_system_privilege(privilege_name=>'ADMINISTER_RESOURCE_MANAGER', "
               "grantee_name=>'" + u + "', admin_option=>FALSE); END; ");
    for (const char* p : {"DEQUEUE_ANY", "ENQUEUE_ANY", "MANAGE_ANY"})
        s->execute(std::string("BEGIN dbms_aqadm.grant_system_privilege(privilege=>'") + p + "', grantee=>'" + u +
                   "', admin_option=>FALSE);COMMIT; END; ");
    EXPECT_EQ(rowsOf(*s, "SELECT PRIVILEGE FROM DBA_SYS_PRIVS WHERE GRANTEE = 'BLAKE' ORDER BY PRIVILEGE"),
              (Rows{{"ADMINISTER RESOURCE MANAGER"}, {"DEQUEUE ANY QUEUE"}, {"ENQUEUE ANY QUEUE"}, {"MANAGE ANY QUEUE"}}));

    EXPECT_EQ(messageOf(*s, "BEGIN dbms_aqadm.grant_system_privilege(privilege=>'ENQUEUE_ANY', grantee=>'NOBODY', "
                            "admin_option=>FALSE);COMMIT; END; ").substr(0, 47),
              "ORA-01917: user or role 'NOBODY' does not exist");
    EXPECT_EQ(messageOf(*s, "BEGIN\n  dbms_foo.grant_it('X');\nEND;"),
              "ORA-06550: line 2, column 3:\nPLS-00201: identifier 'DBMS_FOO.GRANT_IT' must be declared\n"
              "ORA-06550: line 2, column 3:\nPL/SQL: Statement ignored");

    // A user without the right does not see the package.
    db.createUser("PLAIN", "pw");
    auto plain = db.logon("plain/pw");
    EXPECT_EQ(messageOf(*plain, "BEGIN dbms_aqadm.grant_system_privilege(privilege=>'ENQUEUE_ANY', grantee=>'PLAIN', "
                                "admin_option=>FALSE);COMMIT; END; "),
              "ORA-06550: line 1, column 7:\nPLS-00201: identifier 'DBMS_AQADM' must be declared\n"
              "ORA-06550: line 1, column 7:\nPL/SQL: Statement ignored");
}

TEST(LocalDbUsers, ANonDbaUserMeetsTheServersRefusals) {
    TestDatabase db;
    db.createUser("SCOTT", "tiger");
    db.createUser("OTHER", "pw");
    db.run("other/pw", {"CREATE TABLE SECRET (X NUMBER)"});
    auto s = db.logon("scott/tiger");
    struct Case {
        const char* sql;
        int code;
    } cases[] = {
        {"SELECT NAME FROM SYS.USER$ WHERE TYPE#=1", 942},
        {"SELECT * FROM DBA_USERS", 942},
        {"SELECT * FROM DBA_SYS_PRIVS", 942},
        {"SELECT * FROM OTHER.SECRET", 942},
        {"CREATE USER JONES IDENTIFIED BY x", 1031},
        {"DROP USER OTHER", 1031},
        {"GRANT DBA TO SCOTT", 1031},
        {"GRANT CREATE USER TO SCOTT", 1031},
        {"CREATE VIEW V AS SELECT 1 AS X FROM DUAL", 1031},  // RESOURCE has no CREATE VIEW
        {"CREATE TABLE OTHER.T (X NUMBER)", 1031},
        {"SELECT * FROM USER_USERS", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(OraCodeOf(*s, c.sql), c.code) << c.sql;
    EXPECT_THROW(s->schemaFile("OTHER"), OraError);
    EXPECT_NO_THROW(s->schemaFile("SCOTT"));
}

TEST(LocalDbUsers, DropUserRefusesOwnedObjectsUnlessCascade) {
    TestDatabase db;
    db.createUser("EMPTY", "pw");
    db.createUser("OWNER", "pw");
    db.createUser("SEQONLY", "pw");
    db.run("owner/pw", {"CREATE TABLE T (X NUMBER)", "INSERT INTO T VALUES (1)"});
    db.run("seqonly/pw", {"CREATE SEQUENCE S"});
    auto s = db.logon("system/manager");
    EXPECT_EQ(OraCodeOf(*s, "DROP USER EMPTY"), 0);
    EXPECT_EQ(messageOf(*s, "DROP USER OWNER"), "ORA-01922: CASCADE must be specified to drop 'OWNER'");
    EXPECT_EQ(OraCodeOf(*s, "DROP USER SEQONLY"), 1922);
    EXPECT_EQ(rowsOf(*s, "SELECT COUNT(*) FROM OWNER.T"), (Rows{{"1"}}));  // nothing changed
    EXPECT_EQ(OraCodeOf(*s, "DROP USER OWNER CASCADE"), 0);
    EXPECT_EQ(OraCodeOf(*s, "DROP USER SYSTEM"), 28014);  // a built-in account, connected or not
    EXPECT_EQ(rowsOf(*s, kUserList), (Rows{{"SEQONLY"}, {"SYS"}, {"SYSTEM"}}));
    // A new user of the same name starts with an empty schema.
    db.createUser("OWNER", "pw");
    EXPECT_TRUE(rowsOf(*db.logon("owner/pw"), "SELECT * FROM USER_TABLES").empty());
}

TEST(LocalDbSchema, AUserBuildsAndChangesASchema) {
    TestDatabase db;
    db.createUser("SCOTT", "tiger", {"CREATE VIEW"});
    auto s = db.logon("scott/tiger");
    for (const char* sql : {
             "create table dept (deptno number(2) primary key, dname varchar2(14))",
             "create table emp (empno number(4) constraint pk_emp primary key, ename varchar2(10) not null, "
             "sal number(7,2), hired date default sysdate, deptno number(2) references dept(deptno), notes clob)",
             "insert into dept values (10, 'ACCOUNTS')",
             "insert into dept values (20, 'RESEARCH')",
             "create sequence emp_seq start with 100 increment by 10",
             "insert into emp (empno, ename, sal, deptno) values (emp_seq.nextval, 'KING', 5000.5, 10)",
             "insert into emp (empno, ename, sal, deptno) values (emp_seq.nextval, 'SMITH', 800, 20)",
             "create index emp_dept_ix on emp (deptno)",
             "create view emp_v as select e.ename, d.dname from emp e join dept d on d.deptno = e.deptno",
             "update emp set sal = sal + 100 where ename = 'SMITH'",
             "alter table emp add (bonus number(5))",
             "commit"})
        ASSERT_EQ(OraCodeOf(*s, sql), 0) << sql;
    EXPECT_EQ(rowsOf(*s, "select ename, sal from emp order by empno"), (Rows{{"KING", "5000.5"}, {"SMITH", "900"}}));
    EXPECT_EQ(rowsOf(*s, "select * from emp_v where dname = 'RESEARCH'"), (Rows{{"SMITH", "RESEARCH"}}));
    EXPECT_EQ(rowsOf(*s, "select emp_seq.currval from dual"), (Rows{{"110"}}));
    EXPECT_EQ(rowsOf(*s, "select nvl(bonus, -1), decode(deptno, 10, 'TEN', 'OTHER') from emp order by empno"),
              (Rows{{"-1", "TEN"}, {"-1", "OTHER"}}));
    EXPECT_EQ(rowsOf(*s, "select object_name, object_type from user_objects order by 1"),
              (Rows{{"DEPT", "TABLE"}, {"EMP", "TABLE"}, {"EMP_DEPT_IX", "INDEX"}, {"EMP_SEQ", "SEQUENCE"}, {"EMP_V", "VIEW"}}));
    EXPECT_EQ(rowsOf(*s, "select dname from dept minus select dname from emp_v"), (Rows{}));

    struct Case {
        const char* sql;
        int code;
    } cases[] = {
        {"insert into emp (empno, ename) values (100, 'DUP')", 1},
        {"insert into emp (empno, ename) values (300, NULL)", 1400},
        {"insert into emp (empno, ename) values (301, '')", 1400},  // '' is NULL
        {"insert into emp (empno, ename, deptno) values (302, 'X', 99)", 2291},
        {"delete from dept where deptno = 10", 2292},
        {"select nosuch from emp", 904},
        {"select * from nosuch", 942},
        {"create table emp (x number)", 955},
        {"create sequence emp_v", 955},
        {"drop table nosuch", 942},
        {"drop index nosuch", 1418},
        {"drop sequence nosuch", 2289},
        {"select nosuch_seq.nextval from dual", 2289},
        {"drop view emp_v", 0},
        {"drop index emp_dept_ix", 0},
        {"drop sequence emp_seq", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(OraCodeOf(*s, c.sql), c.code) << c.sql;
    // Declared types keep Oracle's text, for the utilities that copy the schema.
    EXPECT_EQ(rowsOf(*s, "select column_name, data_type_text from user_tab_columns where table_name = 'EMP' and "
                         "column_name in ('SAL', 'ENAME') order by 1"),
              (Rows{{"ENAME", "VARCHAR2(10)"}, {"SAL", "NUMBER(7,2)"}}));
}

TEST(LocalDbSchema, RecursiveWithFillsALargeTableInOneStatement) {
    TestDatabase db;
    db.createUser("BIG", "pw");
    auto s = db.logon("big/pw");
    s->execute("CREATE TABLE NUMS (N NUMBER(10), LABEL VARCHAR2(20))");
    s->execute("INSERT INTO NUMS WITH r(n) AS (SELECT 1 FROM dual UNION ALL SELECT n + 1 FROM r WHERE n < 200000) "
               "SELECT n, 'row ' || n FROM r");
    EXPECT_EQ(s->rowsProcessed(), 200000);
    EXPECT_EQ(rowsOf(*s, "WITH r(n) AS (SELECT 1 FROM dual UNION ALL SELECT n + 1 FROM r WHERE n < 10) SELECT SUM(n) FROM r"),
              (Rows{{"55"}}));
    EXPECT_EQ(rowsOf(*s, "SELECT COUNT(*), MAX(LABEL) FROM NUMS WHERE N > 199998"), (Rows{{"2", "row 200000"}}));
}

TEST(LocalDbSchema, ADbaReachesOtherSchemasByQualifiedNames) {
    TestDatabase db;
    db.createUser("SCOTT", "tiger");
    db.run("scott/tiger", {"CREATE TABLE EMP (ENAME VARCHAR2(10))", "INSERT INTO EMP VALUES ('KING')"});
    auto s = db.logon("system/manager");
    EXPECT_EQ(OraCodeOf(*s, "INSERT INTO scott.emp VALUES ('ADAMS')"), 0);
    s->commit();
    EXPECT_EQ(rowsOf(*s, "SELECT ename FROM scott.emp ORDER BY 1"), (Rows{{"ADAMS"}, {"KING"}}));
    EXPECT_EQ(OraCodeOf(*s, "SELECT * FROM emp"), 942);  // not SYSTEM's own table
    EXPECT_EQ(OraCodeOf(*s, "SELECT * FROM nobody.emp"), 942);
    EXPECT_EQ(s->schemaFile("SCOTT"), db.logon("scott/tiger")->schemaFile("SCOTT"));
    EXPECT_THROW(s->schemaFile("NOBODY"), OraError);
}

TEST(LocalDbTransactions, DmlStaysInTheSessionUntilCommitAndDdlCommits) {
    TestDatabase db;
    db.createUser("SCOTT", "tiger");
    auto writer = db.logon("scott/tiger");
    auto reader = db.logon("scott/tiger");
    writer->execute("CREATE TABLE T (X NUMBER)");
    writer->execute("INSERT INTO T VALUES (1)");
    EXPECT_EQ(rowsOf(*writer, "SELECT COUNT(*) FROM T"), (Rows{{"1"}}));
    EXPECT_EQ(rowsOf(*reader, "SELECT COUNT(*) FROM T"), (Rows{{"0"}}));
    writer->rollback();
    EXPECT_EQ(rowsOf(*writer, "SELECT COUNT(*) FROM T"), (Rows{{"0"}}));
    writer->execute("INSERT INTO T VALUES (2)");
    writer->execute("CREATE TABLE U (Y NUMBER)");  // commits the insert
    writer->rollback();
    EXPECT_EQ(rowsOf(*reader, "SELECT COUNT(*) FROM T"), (Rows{{"1"}}));
    // A statement that fails leaves the transaction's earlier work in place.
    writer->execute("INSERT INTO T VALUES (3)");
    EXPECT_EQ(OraCodeOf(*writer, "INSERT INTO T VALUES ('not a number', 2)"), 913);
    writer->commit();
    EXPECT_EQ(rowsOf(*reader, "SELECT COUNT(*) FROM T"), (Rows{{"2"}}));
    // A session that ends without COMMIT rolls back.
    writer->execute("INSERT INTO T VALUES (4)");
    writer.reset();
    EXPECT_EQ(rowsOf(*reader, "SELECT COUNT(*) FROM T"), (Rows{{"2"}}));
}

TEST(LocalDbFunctions, PaddingStopsAtTheLongestVarchar2AndAnswersLikeOracle) {
    TestDatabase db;
    auto s = db.logon("system/manager");
    const struct {
        const char* expression;
        const char* result;
    } cases[] = {
        {"LENGTH(LPAD('x', 2147483647))", "4000"},  // at once, in bounded memory
        {"LENGTH(RPAD('x', 2147483647, 'abcd'))", "4000"},
        {"LENGTH(LPAD('x', 4001, 'abcd'))", "4000"},
        {"LENGTH(RPAD('x', 1e30))", "4000"},
        {"LENGTH(LPAD('x', 9223372036854775807))", "4000"},
        {"SUBSTR(LPAD('x', 4000, 'abcd'), 3997)", "abcx"},
        {"RPAD('abc', 2)", "ab"},
        {"LPAD('abc', 5, 'xy')", "xyabc"},
        {"RPAD('abc', 6, 'xy')", "abcxyx"},
        {"LPAD('abc', 4.9, '*')", "*abc"},
        {"LPAD('abc', 0)", "(null)"},
        {"LPAD('abc', -3)", "(null)"},
        {"LPAD('abc', NULL)", "(null)"},
        {"LPAD('abc', 5, '')", "(null)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rowsOf(*s, std::string("SELECT ") + c.expression + " FROM DUAL"), (Rows{{c.result}})) << c.expression;
    // An error inside a function comes back as the Oracle error, not as an escaped exception.
    EXPECT_EQ(OraCodeOf(*s, "SELECT TO_NUMBER('12x') FROM DUAL"), 1722);
    EXPECT_EQ(OraCodeOf(*s, "SELECT TO_DATE('2024-13-01', 'YYYY-MM-DD') FROM DUAL"), 1843);
}

TEST(LocalDbSchema, SequencesStopAtTheirLimitsInBothDirections) {
    TestDatabase db;
    auto s = db.logon("system/manager");
    auto next = [&](const std::string& sequence) { return rowsOf(*s, "SELECT " + sequence + ".NEXTVAL FROM DUAL"); };
    s->execute("CREATE SEQUENCE UP START WITH 9223372036854775806");
    EXPECT_EQ(next("UP"), (Rows{{"9223372036854775806"}}));
    EXPECT_EQ(next("UP"), (Rows{{"9223372036854775807"}}));  // the next one is beyond 64 bits
    EXPECT_EQ(messageOf(*s, "SELECT UP.NEXTVAL FROM DUAL"),
              "ORA-08004: sequence SYSTEM.UP.NEXTVAL exceeds MAXVALUE and cannot be instantiated");
    s->execute("CREATE SEQUENCE DOWN INCREMENT BY -1 START WITH -9223372036854775806 MINVALUE -9223372036854775808");
    EXPECT_EQ(next("DOWN"), (Rows{{"-9223372036854775806"}}));
    EXPECT_EQ(next("DOWN"), (Rows{{"-9223372036854775807"}}));
    EXPECT_EQ(messageOf(*s, "SELECT DOWN.NEXTVAL FROM DUAL"),
              "ORA-08004: sequence SYSTEM.DOWN.NEXTVAL goes below MINVALUE and cannot be instantiated");
    s->execute("CREATE SEQUENCE FIVES INCREMENT BY 5 MAXVALUE 12");
    EXPECT_EQ(next("FIVES"), (Rows{{"1"}}));
    EXPECT_EQ(next("FIVES"), (Rows{{"6"}}));
    EXPECT_EQ(next("FIVES"), (Rows{{"11"}}));
    EXPECT_EQ(OraCodeOf(*s, "SELECT FIVES.NEXTVAL FROM DUAL"), 8004);
    s->execute("CREATE SEQUENCE ROUND_TRIP INCREMENT BY -1 START WITH 2 MINVALUE 1 MAXVALUE 3 CYCLE NOCACHE");
    for (const char* expected : {"2", "1", "3", "2"}) EXPECT_EQ(next("ROUND_TRIP"), (Rows{{expected}}));

    const struct {
        const char* sql;
        int code;
    } refused[] = {
        {"CREATE SEQUENCE S1 MINVALUE 5 MAXVALUE 5", 4004},
        {"CREATE SEQUENCE S2 INCREMENT BY 9223372036854775807", 4005},
        {"CREATE SEQUENCE S3 INCREMENT BY -9223372036854775808", 4005},
        {"CREATE SEQUENCE S4 START WITH 0", 4006},
        {"CREATE SEQUENCE S5 START WITH 10 MAXVALUE 5", 4008},
        {"CREATE SEQUENCE S6 INCREMENT BY 0", 4002},
    };
    for (const auto& c : refused) EXPECT_EQ(OraCodeOf(*s, c.sql), c.code) << c.sql;
}

TEST(LocalDbStatements, AnUnclosedCommentAndANameOfBlanksAreRefused) {
    TestDatabase db;
    auto s = db.logon("system/manager");
    EXPECT_EQ(messageOf(*s, "SELECT 1 /* FROM DUAL"), "ORA-01742: comment not properly terminated");
    EXPECT_EQ(OraCodeOf(*s, "CREATE USER \"  \" IDENTIFIED BY pw"), 1935);
    EXPECT_EQ(OraCodeOf(*s, "CREATE ROLE \" \""), 1937);
    EXPECT_EQ(OraCodeOf(*s, "CREATE USER \" padded \" IDENTIFIED BY pw"), 0);  // blanks around a name are kept
}
