// A browser with the built extension in a scratch profile, driven by puppeteer-core: Debian's
// Chromium, or Debian's Firefox ESR. Both give the same handle to the browser test and the
// benchmark:
//   browser                     puppeteer's Browser
//   extensionOrigin             chrome-extension://ID or moz-extension://UUID
//   installedId                 the id the browser gave the extension
//   installHost(host)           registers a host for the extension in this profile only
//   inExtension(fn, arg)        runs fn(arg) in an extension context (chrome.* at hand)
//   openExtensionPage(path)     a new tab on one of the extension's pages
//   openTab(url, prepare)       a new tab on url ({ page, tabId }); prepare(page) runs first
//   killHosts()                 ends the host processes this browser started, as a crash would
//   mediaFeature(page, name, v)  emulates prefers-color-scheme (dark, light) or
//                               prefers-reduced-motion (reduce, no-preference); false where this
//                               browser cannot (Firefox: colour scheme only, for all pages)
//   close()
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, readdirSync, realpathSync } from "node:fs";
import { join, resolve } from "node:path";
import { CHROMIUM_KEY, FIREFOX_ID, chromiumIdOf } from "../../tools/manifest.mjs";

export const repository = resolve(new URL("../../..", import.meta.url).pathname);
export const hostPath = process.env.QUANTIVO_HOST ?? join(repository, "build", "quantivo");
const built = (browser) => join(process.env.QUANTIVO_EXTENSIONS ?? join(repository, "build", "extension"), browser);

const executables = {
  chromium: [process.env.CHROMIUM, "/usr/bin/chromium"],
  firefox: [process.env.FIREFOX, "/usr/bin/firefox-esr", "/usr/bin/firefox"],
};
const packages = { chromium: "chromium", firefox: "firefox-esr" };

export function findBrowser(name) {
  return executables[name].find((path) => path && existsSync(path)) ?? null;
}

// Why a session of this browser cannot be had here, or null.
export function whyNoSession(name) {
  if (!findBrowser(name)) return `${name} is not installed (apt-get install ${packages[name]})`;
  if (!existsSync(join(built(name), "manifest.json"))) return `no built extension in ${built(name)} (tools/build_extension.sh)`;
  if (!existsSync(hostPath)) return `no host at ${hostPath} (tools/build.sh build)`;
  return null;
}

// A failure of the browser itself to start here (not of the extension): the test skips on it,
// except under CI (the CI variable set), where an installed browser that cannot start is a
// broken machine and fails the run.
export class CannotStart extends Error {}

export function mustStart() {
  const ci = process.env.CI;
  return ci !== undefined && ci !== "" && ci !== "false" && ci !== "0";
}

async function starting(what) {
  try {
    return await what();
  } catch (error) {
    throw new CannotStart(error.message.split("\n")[0]);
  }
}

const quiet = ["--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-quic"];

async function chromiumSession(puppeteer, scratch) {
  const profile = join(scratch, "profile");
  const browser = await starting(() => puppeteer.launch({
    executablePath: findBrowser("chromium"),
    headless: true,
    pipe: true,
    userDataDir: profile,
    enableExtensions: [built("chromium")],
    args: [...(process.getuid?.() === 0 ? ["--no-sandbox"] : []), ...quiet, "--lang=de-DE"],
  }));
  let target;
  let worker;
  try {
    target = await browser.waitForTarget(
      (candidate) => candidate.type() === "service_worker" && candidate.url().startsWith("chrome-extension://"),
      { timeout: 20000 },
    );
    worker = await target.worker();
  } catch (error) {
    await browser.close();
    throw new Error(`the extension's background did not start: ${error.message}`);
  }
  const installedId = new URL(target.url()).host;
  const extensionOrigin = `chrome-extension://${installedId}`;
  return {
    browser,
    extensionOrigin,
    installedId,
    expectedId: chromiumIdOf(CHROMIUM_KEY),
    installHost: (host) => execFileSync(join(repository, "tools", "install_host.sh"), ["--user-data-dir", profile, "--host", host], { stdio: "pipe" }),
    inExtension: (fn, arg) => worker.evaluate(fn, arg),
    mediaFeature: async (page, name, value) => {
      await page.emulateMediaFeatures([{ name, value }]);
      return true;
    },
    async openExtensionPage(path) {
      const page = await browser.newPage();
      await page.goto(`${extensionOrigin}/${path}`);
      return page;
    },
  };
}

// Firefox over WebDriver BiDi: the add-on is installed as a temporary one, with its internal
// UUID fixed by a preference. BiDi may not navigate to extension pages, so they are opened
// from the browser's own window (system access), and the extension context is such a page.
async function firefoxSession(puppeteer, scratch) {
  const home = join(scratch, "home");
  mkdirSync(home, { recursive: true });
  const uuid = "6d1f3f0e-4a0c-4c9b-9d43-5b1a2f6e7c80";
  const browser = await starting(() => puppeteer.launch({
    browser: "firefox",
    executablePath: findBrowser("firefox"),
    headless: true,
    env: { ...process.env, HOME: home },
    args: ["--remote-allow-system-access"],
    extraPrefsFirefox: {
      "extensions.webextensions.uuids": JSON.stringify({ [FIREFOX_ID]: uuid }),
      "intl.accept_languages": "de-DE",
    },
  }));
  const extensionOrigin = `moz-extension://${uuid}`;
  let installedId;
  let tree;
  try {
    installedId = await browser.installExtension(built("firefox"));
    tree = await starting(() => browser.connection.send("browsingContext.getTree", { "moz:scope": "chrome" }));
  } catch (error) {
    await browser.close();
    throw error;
  }
  const windowContext = tree.result.contexts[0].context;
  const openExtensionPage = async (path) => {
    const before = new Set(await browser.pages());
    const url = JSON.stringify(`${extensionOrigin}/${path}`);
    await browser.connection.send("script.evaluate", {
      expression: `gBrowser.selectedTab = gBrowser.addTab(${url}, { triggeringPrincipal: Services.scriptSecurityManager.getSystemPrincipal() }); 0`,
      target: { context: windowContext },
      awaitPromise: false,
    });
    let page;
    for (let tries = 0; !page && tries < 100; tries++) {
      page = (await browser.pages()).find((candidate) => !before.has(candidate));
      if (!page) await new Promise((resolve) => setTimeout(resolve, 100));
    }
    if (!page) throw new Error(`${url} did not open`);
    await page.waitForFunction((origin) => location.href.startsWith(origin) && document.readyState === "complete", {}, extensionOrigin);
    return page;
  };
  let context;
  try {
    context = await openExtensionPage("options/options.html");
  } catch (error) {
    await browser.close();
    throw error;
  }
  return {
    browser,
    extensionOrigin,
    installedId,
    expectedId: FIREFOX_ID,
    installHost: (host) =>
      execFileSync(join(repository, "tools", "install_host.sh"), ["--browser", "firefox", "--host", host], {
        env: { ...process.env, HOME: home },
        stdio: "pipe",
      }),
    inExtension: (fn, arg) => context.evaluate(fn, arg),
    openExtensionPage,
    // BiDi has no media emulation here: the colour scheme's content override preference does
    // it, for all pages; the reduced-motion preference does not reach pages already open.
    mediaFeature: async (_page, name, value) => {
      if (name !== "prefers-color-scheme") return false;
      await browser.connection.send("script.evaluate", {
        expression: `Services.prefs.setIntPref("layout.css.prefers-color-scheme.content-override", ${value === "dark" ? 0 : 1}); 0`,
        target: { context: windowContext },
        awaitPromise: false,
      });
      return true;
    },
  };
}

// The processes below `root` (by their parent ids in /proc) that run `executable`.
function descendantsRunning(root, executable) {
  const parents = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
    } catch {
      // ended meanwhile
    }
  }
  const below = (pid) => {
    for (let p = parents.get(pid); p; p = parents.get(p)) if (p === root) return true;
    return false;
  };
  const target = realpathSync(executable);
  return [...parents.keys()].filter((pid) => {
    try {
      return below(pid) && realpathSync(`/proc/${pid}/exe`) === target;
    } catch {
      return false;
    }
  });
}

export async function startSession(name, scratch) {
  const { default: puppeteer } = await import("puppeteer-core");
  const session = await (name === "chromium" ? chromiumSession : firefoxSession)(puppeteer, scratch);
  const { browser, inExtension } = session;
  return {
    ...session,
    async openTab(url, prepare = async () => {}) {
      const page = await browser.newPage();
      await page.setViewport({ width: 1000, height: 900 });
      await prepare(page);
      await page.goto(url, { waitUntil: "load" });
      const tabId = await inExtension(
        async (address) => (await chrome.tabs.query({})).find((tab) => tab.url === address)?.id,
        page.url(),
      );
      if (!Number.isInteger(tabId)) throw new Error(`no tab for ${url}`);
      return { page, tabId };
    },
    killHosts() {
      const pids = descendantsRunning(browser.process().pid, hostPath);
      for (const pid of pids) process.kill(pid, "SIGKILL");
      return pids.length;
    },
    close: () => browser.close(),
  };
}

// What the toolbar button does, through the background's test entry point: { n } or { error }.
// In Firefox the extension context is a page beside the background page.
export function analyze(session, tabId) {
  return session.inExtension(async (id) => {
    const background = globalThis.quantivoAnalyzeTab ? globalThis : await chrome.runtime.getBackgroundPage();
    return background.quantivoAnalyzeTab(id).then((n) => ({ n }), (error) => ({ error: error.message }));
  }, tabId);
}
