#include "DemoDatabase.h"

#include "Database.h"
#include "localdb.h"

#include <string>
#include <vector>

namespace localdb::console {
namespace {

const std::vector<std::string> kAsSystem{
    "CREATE USER SCOTT IDENTIFIED BY tiger\r\n DEFAULT TABLESPACE USERS\r\n TEMPORARY TABLESPACE TEMP\r\n ACCOUNT UNLOCK",
    "GRANT CONNECT, RESOURCE TO SCOTT",
    "GRANT CREATE VIEW TO SCOTT",
    "BEGIN dbms_aqadm.grant_system_privilege(privilege=>'ENQUEUE_ANY', grantee=>'SCOTT', admin_option=>FALSE);COMMIT; END; ",
    "CREATE USER HR IDENTIFIED BY hr DEFAULT TABLESPACE USERS TEMPORARY TABLESPACE TEMP",
    "GRANT CONNECT, RESOURCE TO HR",
    "GRANT CREATE VIEW, CREATE SYNONYM TO HR",
    "CREATE ROLE APP_READER",
    "GRANT CREATE SESSION TO APP_READER",
    "GRANT APP_READER TO HR",
};

const std::vector<std::string> kAsScott{
    "CREATE TABLE DEPT (DEPTNO NUMBER(2) CONSTRAINT PK_DEPT PRIMARY KEY, DNAME VARCHAR2(14), LOC VARCHAR2(13))",
    "CREATE TABLE EMP (EMPNO NUMBER(4) CONSTRAINT PK_EMP PRIMARY KEY, ENAME VARCHAR2(10), JOB VARCHAR2(9), "
    "MGR NUMBER(4), HIREDATE DATE, SAL NUMBER(7,2), COMM NUMBER(7,2), "
    "DEPTNO NUMBER(2) CONSTRAINT FK_DEPTNO REFERENCES DEPT(DEPTNO))",
    "CREATE TABLE BONUS (ENAME VARCHAR2(10), JOB VARCHAR2(9), SAL NUMBER, COMM NUMBER)",
    "CREATE TABLE SALGRADE (GRADE NUMBER, LOSAL NUMBER, HISAL NUMBER)",
    "INSERT INTO DEPT VALUES (10, 'ACCOUNTS', 'OSAKA')",
    "INSERT INTO DEPT VALUES (20, 'LABORATORY', 'SENDAI')",
    "INSERT INTO DEPT VALUES (30, 'SALES', 'NAGOYA')",
    "INSERT INTO DEPT VALUES (40, 'SUPPORT', 'FUKUOKA')",
    "INSERT INTO EMP VALUES (7101, 'AKIYAMA', 'PRESIDENT', NULL, TO_DATE('1995/04/01', 'YYYY/MM/DD'), 6000, NULL, 10)",
    "INSERT INTO EMP VALUES (7102, 'BABA', 'MANAGER', 7101, TO_DATE('1997/05/12', 'YYYY/MM/DD'), 3100, NULL, 20)",
    "INSERT INTO EMP VALUES (7103, 'CHIBA', 'MANAGER', 7101, TO_DATE('1998/02/20', 'YYYY/MM/DD'), 2950, NULL, 30)",
    "INSERT INTO EMP VALUES (7104, 'DOI', 'ANALYST', 7102, TO_DATE('2001/10/03', 'YYYY/MM/DD'), 3000, NULL, 20)",
    "INSERT INTO EMP VALUES (7105, 'ENDO', 'CLERK', 7104, TO_DATE('2003/01/15', 'YYYY/MM/DD'), 1100, NULL, 20)",
    "INSERT INTO EMP VALUES (7106, 'FUJII', 'SALESMAN', 7103, TO_DATE('2002/06/30', 'YYYY/MM/DD'), 1600, 300, 30)",
    "INSERT INTO EMP VALUES (7107, 'GOTO', 'SALESMAN', 7103, TO_DATE('2004/09/09', 'YYYY/MM/DD'), 1250, 500, 30)",
    "INSERT INTO EMP VALUES (7108, 'HARADA', 'CLERK', 7103, TO_DATE('2006/03/01', 'YYYY/MM/DD'), 950, NULL, 30)",
    "INSERT INTO EMP VALUES (7109, 'IMAI', 'MANAGER', 7101, TO_DATE('1999/07/07', 'YYYY/MM/DD'), 2450, NULL, 10)",
    "INSERT INTO EMP VALUES (7110, 'KANEKO', 'CLERK', 7109, TO_DATE('2008/11/21', 'YYYY/MM/DD'), 1300, NULL, 10)",
    "INSERT INTO SALGRADE VALUES (1, 700, 1200)",
    "INSERT INTO SALGRADE VALUES (2, 1201, 1400)",
    "INSERT INTO SALGRADE VALUES (3, 1401, 2000)",
    "INSERT INTO SALGRADE VALUES (4, 2001, 3000)",
    "INSERT INTO SALGRADE VALUES (5, 3001, 9999)",
    "CREATE INDEX EMP_DEPTNO_IX ON EMP (DEPTNO)",
    "CREATE VIEW EMP_DEPT_V AS SELECT E.EMPNO, E.ENAME, E.JOB, D.DNAME, D.LOC FROM EMP E JOIN DEPT D ON D.DEPTNO = E.DEPTNO",
    "CREATE SEQUENCE EMP_SEQ START WITH 8000 INCREMENT BY 1",
    "CREATE TABLE ORDERS (ORDER_ID NUMBER(10) CONSTRAINT PK_ORDERS PRIMARY KEY, EMPNO NUMBER(4), "
    "ORDER_DATE DATE, AMOUNT NUMBER(10,2), STATUS VARCHAR2(10))",
    "INSERT INTO ORDERS (ORDER_ID, EMPNO, ORDER_DATE, AMOUNT, STATUS) "
    "WITH R(N) AS (SELECT 1 FROM DUAL UNION ALL SELECT N + 1 FROM R WHERE N < 100000) "
    "SELECT N, 7101 + MOD(N, 10), TO_DATE('2020/01/01', 'YYYY/MM/DD'), MOD(N * 37, 10000) / 100, "
    "DECODE(MOD(N, 3), 0, 'OPEN', 1, 'SHIPPED', 'CLOSED') FROM R",
    "CREATE INDEX ORDERS_EMPNO_IX ON ORDERS (EMPNO)",
    "COMMIT",
};

const std::vector<std::string> kAsHr{
    "CREATE TABLE REGIONS (REGION_ID NUMBER CONSTRAINT PK_REGIONS PRIMARY KEY, REGION_NAME VARCHAR2(25))",
    "CREATE TABLE DEPARTMENTS (DEPARTMENT_ID NUMBER(4) CONSTRAINT PK_DEPARTMENTS PRIMARY KEY, "
    "DEPARTMENT_NAME VARCHAR2(30) NOT NULL, REGION_ID NUMBER REFERENCES REGIONS(REGION_ID))",
    "CREATE TABLE EMPLOYEES (EMPLOYEE_ID NUMBER(6) CONSTRAINT PK_EMPLOYEES PRIMARY KEY, "
    "FIRST_NAME VARCHAR2(20), LAST_NAME VARCHAR2(25) NOT NULL, EMAIL VARCHAR2(25) UNIQUE, "
    "HIRE_DATE DATE DEFAULT SYSDATE, SALARY NUMBER(8,2), DEPARTMENT_ID NUMBER(4) REFERENCES DEPARTMENTS(DEPARTMENT_ID), "
    "NOTES CLOB)",
    "INSERT INTO REGIONS VALUES (1, 'Kanto')",
    "INSERT INTO REGIONS VALUES (2, 'Kansai')",
    "INSERT INTO DEPARTMENTS VALUES (100, 'Planning', 1)",
    "INSERT INTO DEPARTMENTS VALUES (200, 'Engineering', 1)",
    "INSERT INTO DEPARTMENTS VALUES (300, 'Operations', 2)",
    "CREATE SEQUENCE EMPLOYEES_SEQ START WITH 1000",
    "INSERT INTO EMPLOYEES (EMPLOYEE_ID, FIRST_NAME, LAST_NAME, EMAIL, HIRE_DATE, SALARY, DEPARTMENT_ID) "
    "WITH R(N) AS (SELECT 1 FROM DUAL UNION ALL SELECT N + 1 FROM R WHERE N < 500) "
    "SELECT EMPLOYEES_SEQ.NEXTVAL, 'Name' || N, 'Family' || N, 'user' || N || '@example.com', "
    "TO_DATE('2010/04/01', 'YYYY/MM/DD'), 2000 + MOD(N * 13, 3000), 100 * (1 + MOD(N, 3)) FROM R",
    "CREATE INDEX EMPLOYEES_DEPT_IX ON EMPLOYEES (DEPARTMENT_ID)",
    "CREATE VIEW EMP_DETAILS_VIEW AS SELECT E.EMPLOYEE_ID, E.LAST_NAME, D.DEPARTMENT_NAME, R.REGION_NAME "
    "FROM EMPLOYEES E JOIN DEPARTMENTS D ON D.DEPARTMENT_ID = E.DEPARTMENT_ID JOIN REGIONS R ON R.REGION_ID = D.REGION_ID",
    "COMMIT",
};

void runAll(const std::string& user, const std::string& password, const std::vector<std::string>& statements) {
    auto session = Session::open(kDemoHost, user, password);
    for (const auto& sql : statements) {
        try {
            session->execute(sql);
        } catch (const OraError& e) {
            throw OraError(e.code(), std::string(e.what()) + "\n(as " + user + ": " + sql + ")");
        }
    }
    session->commit();
}

}  // namespace

bool buildDemoDatabase(std::ostream& out, std::ostream& err) {
    if (databaseExists(kDemoHost)) {
        out << "The demo database " << kDemoHost << " already exists in " << dataRoot().string() << ".\n";
        return true;
    }
    try {
        createDatabase(kDemoHost, kDemoSystemPassword);
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return false;
    }
    try {
        runAll("SYSTEM", kDemoSystemPassword, kAsSystem);
        runAll("SCOTT", "tiger", kAsScott);
        runAll("HR", "hr", kAsHr);
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        // A half-built demo would be taken for a finished one next time.
        if (auto folder = findDatabaseFolder(kDemoHost)) {
            std::error_code ignored;
            std::filesystem::remove_all(*folder, ignored);
        }
        return false;
    }
    out << "Demo database " << kDemoHost << " created in " << dataRoot().string()
        << ": SYSTEM/manager, SCOTT/tiger, HR/hr.\n";
    return true;
}

}  // namespace localdb::console
