// The browser suite under CI: a browser that is installed but cannot start fails the suite
// instead of skipping it; outside CI it skips with the reason. Both browsers are stood in for
// by a program that exits at once.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const extension = new URL("../..", import.meta.url).pathname;

test("an installed browser that cannot start fails the browser suite under CI, and is skipped elsewhere", () => {
  const scratch = mkdtempSync(join(tmpdir(), "quantivo-start-"));
  try {
    for (const browser of ["chromium", "firefox"]) {
      mkdirSync(join(scratch, browser));
      writeFileSync(join(scratch, browser, "manifest.json"), "{}");
    }
    const run = (ci) =>
      spawnSync(process.execPath, ["--test", "--test-reporter=tap", join(extension, "test", "browser", "browsers.test.mjs")], {
        cwd: extension,
        encoding: "utf8",
        timeout: 120000,
        env: {
          PATH: process.env.PATH,
          HOME: scratch,
          CHROMIUM: "/bin/false",
          FIREFOX: "/bin/false",
          QUANTIVO_HOST: "/bin/true",
          QUANTIVO_EXTENSIONS: scratch,
          ...(ci === undefined ? {} : { CI: ci }),
        },
      });
    const underCi = run("true");
    assert.notEqual(underCi.status, 0, underCi.stdout);
    assert.match(underCi.stdout, /# fail 2/);
    const outside = run(undefined);
    assert.equal(outside.status, 0, outside.stdout);
    assert.match(outside.stdout, /# skipped 2/);
    assert.match(outside.stdout, /cannot start here/);
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
});
