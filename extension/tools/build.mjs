// Builds the unpacked extensions for Chromium and Firefox, and a zip of each:
//   node tools/build.mjs [OUT]     (OUT defaults to build/extension in the repository)
// The content script is bundled into one classic script (a page cannot load modules into
// it). Readability and its readability test are copied unchanged from node_modules, the
// licence beside them. The unpacked folders keep the access to the test pages on 127.0.0.1;
// the zips, made for the add-on stores, do not (manifest.mjs).
import { build } from "esbuild";
import { cpSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { BROWSERS, manifestFor } from "./manifest.mjs";
import { zipFolder } from "./zip.mjs";

const extension = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const out = resolve(process.argv[2] ?? join(extension, "..", "build", "extension"));
const { version } = JSON.parse(readFileSync(join(extension, "package.json"), "utf8"));
const source = join(extension, "src");
const targets = { chromium: "chrome120", firefox: "firefox128" };

for (const browser of BROWSERS) {
  const folder = join(out, browser);
  rmSync(folder, { recursive: true, force: true });
  // Everything but the content modules, which reach the page only inside the bundle.
  cpSync(source, folder, {
    recursive: true,
    filter: (path) => !(dirname(path) === join(source, "content") && path.endsWith(".js")),
  });
  await build({
    entryPoints: [join(source, "content", "content.js")],
    outfile: join(folder, "content", "content.js"),
    bundle: true,
    format: "iife",
    target: targets[browser],
    charset: "utf8",
    legalComments: "inline",
    logLevel: "warning",
  });
  const readability = join(extension, "node_modules", "@mozilla", "readability");
  mkdirSync(join(folder, "vendor"), { recursive: true });
  cpSync(join(readability, "Readability.js"), join(folder, "vendor", "Readability.js"));
  cpSync(join(readability, "Readability-readerable.js"), join(folder, "vendor", "Readability-readerable.js"));
  cpSync(join(readability, "LICENSE.md"), join(folder, "vendor", "Readability-LICENSE.md"));
  writeFileSync(join(folder, "manifest.json"), `${JSON.stringify(manifestFor(browser, version), null, 2)}\n`);
  const store = `${JSON.stringify(manifestFor(browser, version, { store: true }), null, 2)}\n`;
  zipFolder(folder, join(out, `quantivo-${browser}-${version}.zip`), { "manifest.json": Buffer.from(store) });
  console.log(`built ${folder}`);
}
