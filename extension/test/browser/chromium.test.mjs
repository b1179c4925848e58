// The built extension in Debian's Chromium with the real host: marks, graphic, popup and the
// messages for a missing and a crashing host. Skips with a reason when Chromium, the built
// extension or the host is missing, or Chromium cannot start here.
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { LARGE_STATEMENTS, STATEMENTS, servePages } from "./pages.mjs";
import {
  analyze, extensionId, extensionWorker, hostPath, installHost, openTab, repository, startChromium,
  whyNoSession,
} from "./session.mjs";

const screenshots = process.env.QUANTIVO_SCREENSHOTS ?? join(repository, "build", "extension-test");

const skip = whyNoSession();

test("the reader extension in Chromium", { skip: skip ?? false, timeout: 240000 }, async (t) => {
  const scratch = mkdtempSync(join(tmpdir(), "quantivo-chromium-"));
  const profile = join(scratch, "profile");
  const server = await servePages();
  let browser;
  t.after(async () => {
    await browser?.close();
    await server.close();
    rmSync(scratch, { recursive: true, force: true });
  });
  try {
    browser = await startChromium(profile);
  } catch (error) {
    t.skip(`Chromium cannot start here: ${error.message.split("\n")[0]}`);
    return;
  }
  const { worker, url: workerUrl } = await extensionWorker(browser);
  const open = (path) => openTab(browser, worker, `${server.origin}${path}`);
  const analyzeTab = (tabId) => analyze(worker, tabId);
  // The popup of a tab, as the reader sees it once the analysis it starts has ended.
  const popupOf = async (tabId) => {
    const popup = await browser.newPage();
    await popup.goto(`chrome-extension://${extensionId}/popup/popup.html?tab=${tabId}`);
    await popup.waitForFunction(() => ["done", "error"].includes(document.getElementById("status").dataset.state));
    const seen = await popup.evaluate(() => ({
      state: document.getElementById("status").dataset.state,
      status: document.getElementById("status").textContent,
      command: document.getElementById("command").hidden ? null : document.getElementById("command").textContent,
      warning: document.getElementById("warning").hidden ? null : document.getElementById("warning").textContent,
      items: [...document.querySelectorAll("#statements button")].map((b) => b.textContent),
    }));
    return { popup, seen };
  };
  const article = await open("/artikel.html");

  await t.test("the extension has the fixed id that install-host.sh allows", () => {
    assert.equal(new URL(workerUrl).host, extensionId);
  });

  await t.test("without the host: the message names the install command", async () => {
    const result = await analyzeTab(article.tabId);
    assert.match(result.error ?? "", /nicht installiert/);
    const { popup, seen } = await popupOf(article.tabId);
    assert.equal(seen.state, "error");
    assert.match(seen.status, /nicht installiert/);
    assert.equal(seen.command, "tools/install-host.sh");
    await popup.close();
    assert.equal(await article.page.$$eval("[data-quantivo-statement]", (m) => m.length), 0);
  });

  await t.test("a host that ends without answering: the crash message", async () => {
    const crashing = join(scratch, "crashing-host.sh");
    writeFileSync(crashing, "#!/bin/sh\nexit 1\n", { mode: 0o755 });
    installHost(profile, crashing);
    const result = await analyzeTab(article.tabId);
    assert.match(result.error ?? "", /abgestürzt/);
  });

  await t.test("with the host: every statement of the article is marked", async () => {
    installHost(profile, hostPath);
    const result = await analyzeTab(article.tabId);
    assert.deepEqual(result, { n: STATEMENTS.length });
    const marks = await article.page.$$eval("[data-quantivo-statement]", (all) =>
      all.map((m) => ({ text: m.textContent, ids: m.dataset.quantivoStatement, part: m.dataset.quantivoPart, tab: m.tabIndex })),
    );
    const byStatement = new Map();
    for (const mark of marks) for (const id of mark.ids.split(" ")) byStatement.set(id, [...(byStatement.get(id) ?? []), mark]);
    assert.equal(byStatement.size, STATEMENTS.length);
    const texts = [...byStatement.values()].map((list) => list.map((m) => m.text.replace(/\u00AD/g, "")).join("|"));
    for (const { percent, change } of STATEMENTS) {
      assert.ok(texts.some((t) => t.replace(/\u00A0/g, " ").includes(percent.split(" ")[0]) && t.includes(change)), `${percent} / ${change}: ${texts}`);
    }
    assert.ok(marks.every((m) => m.tab === 0), "every mark is focusable");
    const badge = await worker.evaluate((id) => chrome.action.getBadgeText({ tabId: id }), article.tabId);
    assert.equal(badge, String(STATEMENTS.length));
  });

  await t.test("focusing a mark shows its graphic beside the text, with title and level texts", async () => {
    const risk = STATEMENTS[1];
    await article.page.evaluate(() => {
      const mark = [...document.querySelectorAll("[data-quantivo-part=percent]")].find((m) => m.textContent.includes("0,1"));
      mark.focus();
    });
    const graphic = await article.page.waitForFunction(() => {
      const root = document.querySelector("[data-quantivo-root]");
      const svg = root?.shadowRoot?.querySelector("[data-quantivo-graphic]");
      if (!svg || getComputedStyle(root).display === "none") return null;
      const mark = document.activeElement.getBoundingClientRect();
      const box = root.getBoundingClientRect();
      return {
        kind: svg.dataset.quantivoGraphic,
        name: svg.getAttribute("aria-label"),
        texts: [...svg.querySelectorAll("text")].map((text) => text.textContent),
        overlapsMark: box.top < mark.bottom && mark.top < box.bottom && box.left < mark.right && mark.left < box.right,
      };
    });
    const seen = await graphic.jsonValue();
    assert.ok(seen.name.includes(risk.title), seen.name);
    assert.equal(seen.texts[0], risk.title);
    for (const level of risk.levels) assert.ok(seen.texts.includes(level), `${level} in ${seen.texts}`);
    assert.equal(seen.kind, "icons");
    assert.equal(seen.overlapsMark, false);
    mkdirSync(screenshots, { recursive: true });
    await article.page.screenshot({ path: join(screenshots, "graphic.png") });
  });

  await t.test("the popup lists the statements; a click brings the reader to the mark", async () => {
    const { popup, seen } = await popupOf(article.tabId);
    assert.equal(seen.state, "done");
    assert.equal(seen.items.length, STATEMENTS.length);
    assert.ok(seen.items[0].includes(STATEMENTS[0].title), seen.items[0]);
    await article.page.evaluate(() => document.activeElement.blur());
    await popup.click("#statements li:nth-child(3) button");
    await article.page.waitForFunction(() => document.activeElement?.dataset?.quantivoStatement === "q3");
    await popup.close();
  });

  await t.test("an answer cut at the browser's limit: the marks of the first part and a warning", async () => {
    const large = await open("/filialen.html");
    const { n } = await analyzeTab(large.tabId);
    assert.ok(n > LARGE_STATEMENTS / 2 && n < LARGE_STATEMENTS, `${n} marked`);
    const { popup, seen } = await popupOf(large.tabId);
    assert.equal(seen.state, "done");
    assert.match(seen.warning ?? "", /1 MiB/);
    assert.equal(seen.items.length, n);
    await popup.close();
    await large.page.close();
  });

  await t.test("a site the reader allowed is analysed as soon as it is loaded", async () => {
    await worker.evaluate((site) => chrome.storage.local.set({ sites: [site] }), server.origin);
    const again = await open("/artikel.html");
    await again.page.waitForFunction(
      (count) => new Set([...document.querySelectorAll("[data-quantivo-statement]")].map((m) => m.dataset.quantivoStatement)).size === count,
      {},
      STATEMENTS.length,
    );
    await worker.evaluate(() => chrome.storage.local.remove("sites"));
    await again.page.close();
  });

  await t.test("a page without percentages: no marks, no message", async () => {
    const plain = await open("/ohne-zahlen.html");
    assert.deepEqual(await analyzeTab(plain.tabId), { n: 0 });
    assert.equal(await plain.page.$$eval("[data-quantivo-statement]", (m) => m.length), 0);
    const { popup, seen } = await popupOf(plain.tabId);
    assert.equal(seen.state, "done");
    assert.match(seen.status, /Keine Aussagen/);
    await popup.close();
  });

});
