// Debian's Chromium with the built extension in a scratch profile, driven by puppeteer-core:
// shared by the browser test and the benchmark.
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { join, resolve } from "node:path";
import { CHROMIUM_KEY, chromiumIdOf } from "../../tools/manifest.mjs";

export const repository = resolve(new URL("../../..", import.meta.url).pathname);
export const extensionDir = process.env.QUANTIVO_EXTENSION ?? join(repository, "build", "extension", "chromium");
export const hostPath = process.env.QUANTIVO_HOST ?? join(repository, "build", "quantivo");
export const extensionId = chromiumIdOf(CHROMIUM_KEY);

export function findChromium() {
  for (const path of [process.env.CHROMIUM, "/usr/bin/chromium"]) if (path && existsSync(path)) return path;
  return null;
}

// Why a session cannot be had here, or null.
export function whyNoSession() {
  if (!findChromium()) return "Chromium is not installed (apt-get install chromium)";
  if (!existsSync(join(extensionDir, "manifest.json"))) return `no built extension in ${extensionDir} (tools/build-extension.sh)`;
  if (!existsSync(hostPath)) return `no host at ${hostPath} (tools/build.sh build)`;
  return null;
}

// Registers a host for the extension in the profile only.
export function installHost(profile, host = hostPath) {
  execFileSync(join(repository, "tools", "install-host.sh"), ["--user-data-dir", profile, "--host", host], { stdio: "pipe" });
}

// Starts Chromium (headless, nothing reaching out) with the extension in the profile.
export async function startChromium(profile) {
  const { default: puppeteer } = await import("puppeteer-core");
  return puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    pipe: true,
    userDataDir: profile,
    enableExtensions: [extensionDir],
    args: [
      ...(process.getuid?.() === 0 ? ["--no-sandbox"] : []),
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      "--no-first-run", "--disable-quic", "--lang=de-DE",
    ],
  });
}

// The background worker of the one extension loaded, and its URL (which holds its id).
export async function extensionWorker(browser) {
  const target = await browser.waitForTarget(
    (candidate) => candidate.type() === "service_worker" && candidate.url().startsWith("chrome-extension://"),
    { timeout: 20000 },
  );
  return { url: target.url(), worker: await target.worker() };
}

// A new tab on `url`, and its id as the extension knows it. `prepare` runs on the page before
// it loads.
export async function openTab(browser, worker, url, prepare = async () => {}) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 900 });
  await prepare(page);
  await page.goto(url, { waitUntil: "load" });
  const tabId = await worker.evaluate(
    async (address) => (await chrome.tabs.query({})).find((tab) => tab.url === address)?.id,
    page.url(),
  );
  if (!Number.isInteger(tabId)) throw new Error(`no tab for ${url}`);
  return { page, tabId };
}

// What the toolbar button does, through the test entry point: { n } or { error }.
export function analyze(worker, tabId) {
  return worker.evaluate(
    (id) => globalThis.quantivoAnalyzeTab(id).then((n) => ({ n }), (error) => ({ error: error.message })),
    tabId,
  );
}
