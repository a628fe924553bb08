#pragma once
#include "database/Connection.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace testsupport {

// The back ends every data test runs on: SQLite always, PostgreSQL when
// HIS_TEST_PG names a server ("host=127.0.0.1 port=5433 user=postgres").
std::vector<db::Backend> testBackends();
bool postgresConfigured();
std::string backendLabel(const testing::TestParamInfo<db::Backend> &info);
// Settings for `database` on the PostgreSQL server that HIS_TEST_PG names
// (its host, port and user).
db::ConnectionSettings postgresSettings(const QString &database);

// A fresh database with the whole schema installed (no rows but what the
// schema itself seeds): a copy of a template file made once per build on SQLite, a
// database cloned from a template database on PostgreSQL. Dropped at the end.
class TestDatabase {
public:
    explicit TestDatabase(db::Backend backend);
    ~TestDatabase();
    db::Backend backend() const { return m_backend; }
    const db::ConnectionSettings &settings() const { return m_settings; }
    // A further connection to the same database (a second workstation).
    std::unique_ptr<db::Connection> connect(const QString &name) const;

private:
    db::Backend m_backend;
    db::ConnectionSettings m_settings;
    QString m_pgName;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Base of parameterised data tests: `conn()` is open on a fresh database.
class DbTest : public testing::TestWithParam<db::Backend> {
protected:
    void SetUp() override;
    void TearDown() override;
    db::Connection &conn() { return *m_conn; }
    TestDatabase &database() { return *m_db; }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_conn;
};

#define WARD_DB_TEST_SUITE(Suite) \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite, testing::ValuesIn(testsupport::testBackends()), \
                             testsupport::backendLabel)

} // namespace testsupport
