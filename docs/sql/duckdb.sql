-- The record export of quarvex-cli in DuckDB, typed, and kept as Parquet.
-- In the folder of the export (quarvex-cli --export-records records.csv access.log):
--   duckdb log.duckdb < docs/sql/duckdb.sql
-- For JSON Lines (--export-records records.jsonl) use the read_json line below instead.
CREATE TABLE records AS SELECT * FROM read_csv('records.csv', header = true, auto_detect = false, columns = {
    'time': 'TIMESTAMPTZ', 'client': 'VARCHAR', 'numeric': 'UTINYINT', 'domain': 'VARCHAR', 'top_level': 'VARCHAR',
    'country': 'VARCHAR', 'user': 'VARCHAR', 'method': 'VARCHAR', 'path': 'VARCHAR', 'file_type': 'VARCHAR',
    'protocol': 'VARCHAR', 'status': 'USMALLINT', 'size': 'BIGINT', 'referrer': 'VARCHAR', 'search': 'VARCHAR',
    'agent': 'VARCHAR', 'line': 'INTEGER', 'site': 'VARCHAR', 'query': 'VARCHAR', 'referrer_url': 'VARCHAR',
    'browser': 'VARCHAR', 'system': 'VARCHAR', 'robot': 'VARCHAR', 'date': 'DATE', 'hour': 'UTINYINT',
    'log_file': 'VARCHAR', 'escaped': 'UTINYINT', 'visit': 'INTEGER',
    'robot_class': 'VARCHAR'});
-- CREATE TABLE records AS SELECT * FROM read_json('records.jsonl', format = 'newline_delimited', columns = {...the same...});
COPY records TO 'records.parquet' (FORMAT parquet);
