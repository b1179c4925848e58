import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { inflateRawSync } from "node:zlib";
import { CHROMIUM_KEY, FIREFOX_ID, TEST_PAGES_PERMISSION, chromiumIdOf } from "../../tools/manifest.mjs";
import { crc32 } from "../../tools/zip.mjs";

const extension = new URL("../..", import.meta.url).pathname;
const repository = join(extension, "..");
const out = mkdtempSync(join(tmpdir(), "quantivo-extension-"));
test.after(() => rmSync(out, { recursive: true, force: true }));
execFileSync(process.execPath, [join(extension, "tools", "build.mjs"), out], { stdio: "pipe" });
const manifestOf = (browser) => JSON.parse(readFileSync(join(out, browser, "manifest.json"), "utf8"));

// The entries of a zip archive, read back through its central directory.
function unzip(path) {
  const zip = readFileSync(path);
  const end = zip.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  const entries = new Map();
  let at = zip.readUInt32LE(end + 16);
  for (let i = 0; i < zip.readUInt16LE(end + 10); i++) {
    const nameLength = zip.readUInt16LE(at + 28);
    const name = zip.toString("utf8", at + 46, at + 46 + nameLength);
    const local = zip.readUInt32LE(at + 42);
    const start = local + 30 + zip.readUInt16LE(local + 26);
    const data = inflateRawSync(zip.subarray(start, start + zip.readUInt32LE(at + 20)));
    assert.equal(crc32(data), zip.readUInt32LE(at + 16), name);
    entries.set(name, data);
    at += 46 + nameLength;
  }
  return entries;
}

test("every file a manifest or a script names is in the build", () => {
  for (const browser of ["chromium", "firefox"]) {
    const manifest = manifestOf(browser);
    const named = [
      ...(manifest.background.scripts ?? [manifest.background.service_worker]),
      manifest.action.default_popup,
      manifest.options_ui.page,
      ...Object.values(manifest.icons),
      "content/content.js", // injected by the background
      "content/page.css",
      "vendor/Readability.js", // injected before the content script
      "vendor/Readability-readerable.js",
      "help/install.html", // linked from the message for a missing host
      "vendor/Readability-LICENSE.md",
    ];
    for (const file of named) assert.ok(existsSync(join(out, browser, file)), `${browser}: ${file}`);
  }
});

test("the content script is one classic script; Readability is the package's own file", () => {
  const bundle = readFileSync(join(out, "chromium", "content", "content.js"), "utf8");
  assert.doesNotMatch(bundle, /^\s*(import|export)\s/m);
  assert.doesNotMatch(bundle, /\beval\(|new Function\(/);
  const vendored = readFileSync(join(out, "firefox", "vendor", "Readability.js"));
  assert.ok(vendored.equals(readFileSync(join(extension, "node_modules", "@mozilla", "readability", "Readability.js"))));
});

test("the fixed ids are the ones install_host.sh allows by default", () => {
  const chromium = manifestOf("chromium");
  const firefox = manifestOf("firefox");
  assert.equal(chromium.key, CHROMIUM_KEY);
  assert.equal(firefox.browser_specific_settings.gecko.id, FIREFOX_ID);
  const home = join(out, "home");
  execFileSync(join(repository, "tools", "install_host.sh"), ["--host", "/bin/true"], {
    env: { PATH: process.env.PATH, HOME: home },
    stdio: "pipe",
  });
  const allowed = (path) => JSON.parse(readFileSync(join(home, path), "utf8"));
  assert.deepEqual(allowed(".config/chromium/NativeMessagingHosts/org.quantivo.host.json").allowed_origins, [
    `chrome-extension://${chromiumIdOf(chromium.key)}/`,
  ]);
  assert.deepEqual(allowed(".mozilla/native-messaging-hosts/org.quantivo.host.json").allowed_extensions, [FIREFOX_ID]);
});

test("each zip holds the unpacked extension, its manifest without the test pages' access", () => {
  const { version } = manifestOf("firefox");
  for (const browser of ["chromium", "firefox"]) {
    const entries = unzip(join(out, `quantivo-${browser}-${version}.zip`));
    const unpacked = manifestOf(browser);
    assert.deepEqual(unpacked.host_permissions, [TEST_PAGES_PERMISSION]);
    const { host_permissions: _, ...rest } = unpacked;
    assert.deepEqual(JSON.parse(entries.get("manifest.json")), rest);
    assert.doesNotMatch(entries.get("manifest.json").toString(), /127\.0\.0\.1/);
    for (const [name, data] of entries) {
      if (name !== "manifest.json") assert.ok(data.equals(readFileSync(join(out, browser, name))), name);
    }
    assert.ok(entries.has("content/content.js") && entries.has("popup/popup.html"));
  }
});

test("one version and one licence: the project's, in package.json and both manifests", () => {
  const project = readFileSync(join(repository, "CMakeLists.txt"), "utf8").match(/project\(quantivo VERSION ([\d.]+)/)[1];
  const pkg = JSON.parse(readFileSync(join(extension, "package.json"), "utf8"));
  assert.equal(pkg.version, project);
  assert.equal(pkg.license, "Apache-2.0");
  assert.match(readFileSync(join(repository, "LICENSE"), "utf8"), /Apache License\s+Version 2\.0/);
  for (const browser of ["chromium", "firefox"]) assert.equal(manifestOf(browser).version, project);
});
