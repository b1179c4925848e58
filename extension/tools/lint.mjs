// web-ext lint over the built Firefox extension: fails on every error and on every warning
// but those known and accepted:
// - Readability's own innerHTML assignments, which act on the detached clone of the page;
// - the data-collection key, which Firefox 128 to 139 ignores and add-on stores require;
// - Chromium's side panel API in the popup, which Firefox never reaches (it opens its sidebar).
//   node tools/lint.mjs FOLDER
import { execFileSync } from "node:child_process";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const accepted = [
  (m) => m.code === "UNSAFE_VAR_ASSIGNMENT" && m.file === "vendor/Readability.js",
  (m) => /^KEY_FIREFOX(_ANDROID)?_UNSUPPORTED_BY_MIN_VERSION$/.test(m.code) && /data_collection_permissions/.test(m.description),
  (m) => m.code === "UNSUPPORTED_API" && m.file === "popup/popup.js" && /sidePanel\.open/.test(m.message),
];

const webExt = join(dirname(fileURLToPath(import.meta.url)), "..", "node_modules", ".bin", "web-ext");
let output;
try {
  output = execFileSync(webExt, ["lint", "--source-dir", process.argv[2], "--output", "json", "--no-input"], { encoding: "utf8" });
} catch (error) {
  output = error.stdout; // web-ext exits non-zero on errors; the report says which
}
const report = JSON.parse(output);
const unexpected = [...report.errors, ...report.warnings.filter((m) => !accepted.some((a) => a(m)))];
for (const m of [...report.errors, ...report.warnings, ...report.notices]) {
  const verdict = unexpected.includes(m) ? "FAIL" : "accepted";
  console.log(`${verdict}: ${m.code} ${m.file ?? ""}${m.line ? `:${m.line}` : ""} ${m.message}`);
}
console.log(`web-ext lint: ${report.errors.length} errors, ${report.warnings.length} warnings, ${unexpected.length} not accepted`);
process.exit(unexpected.length ? 1 : 0);
