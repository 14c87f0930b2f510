-- The record export of quarvex-cli in SQLite, typed. In the folder of the
-- export (quarvex-cli --export-records records.csv access.log):
--   sqlite3 log.db < docs/sql/sqlite.sql
CREATE TABLE records (
    time TEXT NOT NULL,        -- the log's local time with its offset, 2026-03-01T00:00:06+01:00
    client TEXT,
    numeric INTEGER NOT NULL,  -- 1 for an address, 0 for a host name
    domain TEXT,
    top_level TEXT,
    country TEXT,
    user TEXT,
    method TEXT,
    path TEXT,
    file_type TEXT,
    protocol TEXT,
    status INTEGER,
    size INTEGER,              -- null for "-"
    referrer TEXT,
    search TEXT,
    agent TEXT,
    line INTEGER,              -- the line in log_file
    site TEXT,
    query TEXT,
    referrer_url TEXT,
    browser TEXT,
    system TEXT,
    robot TEXT,
    date TEXT NOT NULL,        -- the log's local day, as the days report counts it
    hour INTEGER NOT NULL,
    log_file TEXT,
    escaped INTEGER NOT NULL,  -- 1: bytes that are not UTF-8, and backslashes, are written \xHH
    visit INTEGER,             -- the record's visit, from 1; none for a hidden record
    robot_class TEXT           -- search, ai, seo, feeds, tools, scanners or other; none for a person
);
.import --csv --skip 1 records.csv records
-- CSV has no null: the empty fields are the ones the record does not have.
UPDATE records SET client = NULLIF(client, ''), domain = NULLIF(domain, ''), top_level = NULLIF(top_level, ''),
    country = NULLIF(country, ''), user = NULLIF(user, ''), method = NULLIF(method, ''), path = NULLIF(path, ''),
    file_type = NULLIF(file_type, ''), protocol = NULLIF(protocol, ''), status = NULLIF(status, ''),
    size = NULLIF(size, ''), referrer = NULLIF(referrer, ''), search = NULLIF(search, ''), agent = NULLIF(agent, ''),
    line = NULLIF(line, ''), site = NULLIF(site, ''), query = NULLIF(query, ''),
    referrer_url = NULLIF(referrer_url, ''), browser = NULLIF(browser, ''), system = NULLIF(system, ''),
    robot = NULLIF(robot, ''), log_file = NULLIF(log_file, ''), visit = NULLIF(visit, ''),
    robot_class = NULLIF(robot_class, '');
