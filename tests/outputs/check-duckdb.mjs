// Loads the record export of a log into DuckDB (the npm package
// @duckdb/node-api) with the shipped statements (docs/sql/duckdb.sql, as the
// README gives them), from CSV and from JSON Lines with the same types,
// writes it to Parquet, reads that back and checks that the totals per day
// (hits and bytes), status code and file equal quarvex-cli's reports.
//
//   node check-duckdb.mjs CLI SCHEMA MODULES LOG...
// MODULES is the node_modules folder the package was installed into.
import { execFileSync } from "node:child_process";
import { copyFileSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { basename, join } from "node:path";

const [cli, schema, modules, ...logs] = process.argv.slice(2);
const require = createRequire(join(modules, "index.js"));
const { DuckDBInstance } = require("@duckdb/node-api");
const failures = [];

function report(log, name, extra = []) {
  const out = execFileSync(cli, ["--report", name, "--format", "json", "--filter", "off", ...extra, log]);
  const items = JSON.parse(out.toString("utf-8")).items;
  return Object.fromEntries(items.filter((i) => i.count).map((i) => [i.name, i.count]));
}

async function totals(connection, query) {
  const reader = await connection.runAndReadAll(query);
  return Object.fromEntries(reader.getRows().map(([k, v]) => [String(k), Number(v)]));
}

// The reports' JSON takes a byte that is not UTF-8 as the Latin-1 character
// of its value; an escaped field says \xHH for it (and for a backslash).
async function totalsByName(connection, query) {
  const reader = await connection.runAndReadAll(query);
  const out = {};
  for (const [name, escaped, count] of reader.getRows()) {
    const key = Number(escaped) ? String(name).replace(/\\x([0-9A-F]{2})/g, (_, h) => String.fromCharCode(parseInt(h, 16)))
                                : String(name);
    out[key] = (out[key] ?? 0) + Number(count);
  }
  return out;
}

function expectSame(what, quarvex, duckdb) {
  const keys = [...new Set([...Object.keys(quarvex), ...Object.keys(duckdb)])].sort();
  const differing = keys.filter((k) => quarvex[k] !== duckdb[k]);
  if (differing.length || keys.length === 0) {
    failures.push(what);
    console.log(`DIFFERENT ${what} (key, quarvex, duckdb):`,
                differing.slice(0, 5).map((k) => [k, quarvex[k], duckdb[k]]));
  }
}

// The schema file as it is, for CSV; for JSON Lines its commented read_json
// line with the CSV's types, and the rest.
function statements(json) {
  const text = readFileSync(schema, "utf-8");
  if (!json) return [text];
  const csvTable = text.match(/CREATE TABLE records AS SELECT \* FROM read_csv[\s\S]*?\}\);/)[0];
  const columns = csvTable.match(/columns = (\{[\s\S]*?\})\);/)[1];
  const create =
    `CREATE TABLE records AS SELECT * FROM read_json('records.jsonl', format = 'newline_delimited', columns = ${columns});`;
  if (!text.includes("read_json('records.jsonl', format = 'newline_delimited', columns = {"))
    failures.push("the schema file gives no read_json line");
  return [create, ...text.split("\n").filter((l) => l.startsWith("COPY "))];
}

for (const source of logs) {
  for (const json of [false, true]) {
    const scratch = mkdtempSync(join(tmpdir(), "quarvex-duckdb-"));
    // A copy, so that the filter list file quarvex-cli saves beside it stays in the scratch folder.
    const log = join(scratch, basename(source));
    copyFileSync(source, log);
    try {
      execFileSync(cli, ["--export-records", join(scratch, json ? "records.jsonl" : "records.csv"), log]);
      process.chdir(scratch);
      const instance = await DuckDBInstance.create(":memory:");
      const connection = await instance.connect();
      for (const statement of statements(json)) await connection.run(statement);
      const parquet = "read_parquet('records.parquet')";
      const what = `${source} ${json ? "JSON Lines" : "CSV"}`;
      expectSame(`${what} hits per day`, report(log, "days"),
                 await totals(connection, `SELECT strftime(date, '%Y-%m-%d'), count(*) FROM ${parquet} GROUP BY 1`));
      expectSame(`${what} bytes per day`, report(log, "days", ["--bytes"]),
                 await totals(connection, `SELECT strftime(date, '%Y-%m-%d'), sum(size) FROM ${parquet} GROUP BY 1 HAVING sum(size) > 0`));
      expectSame(`${what} hits per code`, report(log, "codes"),
                 await totals(connection, `SELECT status, count(*) FROM ${parquet} GROUP BY 1`));
      expectSame(`${what} hits per file`, report(log, "files"),
                 await totalsByName(connection, `SELECT path, escaped, count(*) FROM ${parquet} GROUP BY 1, 2`));
      const types = await totals(connection,
        `SELECT column_name || ' ' || column_type, 1 FROM (DESCRIBE SELECT * FROM ${parquet}) WHERE column_name IN ('time', 'size', 'status', 'date')`);
      expectSame(`${what} types read back`, { "date DATE": 1, "size BIGINT": 1, "status USMALLINT": 1,
                                               "time TIMESTAMP WITH TIME ZONE": 1 }, types);
      connection.closeSync();
    } finally {
      process.chdir(tmpdir());
      rmSync(scratch, { recursive: true, force: true });
    }
  }
}
for (const f of failures) console.log("FAIL:", f);
process.exit(failures.length ? 1 : 0);
