-- The record export of quarvex-cli in ClickHouse, past one machine: a
-- MergeTree table on every shard and a Distributed table over them. Run on
-- each server of the cluster (named "logs" in the servers' remote_servers):
--   clickhouse-client --multiquery < docs/sql/clickhouse.sql
-- then load each log's export into a shard of its own:
--   quarvex-cli --export-records records.jsonl access.log
--   clickhouse-client --input_format_skip_unknown_fields=1 --query "INSERT INTO records FORMAT JSONEachRow" < records.jsonl
-- and ask any server through records_all.
CREATE TABLE records (
    time String,  -- the log's local time with its offset, 2026-03-01T00:00:06+01:00
    moment DateTime MATERIALIZED parseDateTimeBestEffort(time),
    client Nullable(String),
    numeric UInt8,
    domain Nullable(String),
    top_level Nullable(String),
    country Nullable(String),
    user Nullable(String),
    method Nullable(String),
    path Nullable(String),
    file_type Nullable(String),
    protocol Nullable(String),
    status Nullable(UInt16),
    size Nullable(Int64),
    referrer Nullable(String),
    search Nullable(String),
    agent Nullable(String),
    line Nullable(UInt32),
    site Nullable(String),
    query Nullable(String),
    referrer_url Nullable(String),
    browser Nullable(String),
    system Nullable(String),
    robot Nullable(String),
    date Date,  -- the log's local day, as the days report counts it
    hour UInt8,
    log_file Nullable(String),
    escaped UInt8,
    visit Nullable(UInt32),
    robot_class Nullable(String)  -- search, ai, seo, feeds, tools, scanners or other
) ENGINE = MergeTree() PARTITION BY toYYYYMM(date) ORDER BY (date, hour);
CREATE TABLE records_all AS records ENGINE = Distributed(logs, default, records, rand());
