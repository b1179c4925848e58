// The built extension in a real browser with the real host: marks, graphic, popup, automatic
// analysis, and the messages for a missing host, a crashing host and an answer cut at the
// browser's limit; marks only in the article (a price table, a ticker, comments), text that
// arrives after load, a page in another language, a long article, forged marks. Runs in
// Debian's Chromium and Firefox ESR, each skipped with a reason when it, the built extension
// or the host is missing; a browser that is there but cannot start fails the run under CI.
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { seriousViolations } from "./accessibility.mjs";
import { COMMENT_STATEMENT, LARGE_STATEMENTS, LATE_STATEMENTS, LONG, MARKET_STATEMENTS, STATEMENTS, TICKER_STATEMENT, servePages } from "./pages.mjs";
import { CannotStart, analyze, hostPath, mustStart, repository, startSession, whyNoSession } from "./session.mjs";
import { INSTALL_COMMAND, WAITING_TEXT } from "../../src/shared/messages.js";

const screenshots = process.env.QUANTIVO_SCREENSHOTS ?? join(repository, "build", "extension-test");

// Waiting on a page behind an extension page: Chromium runs no animation frames there, so
// puppeteer's default polling would never look.
const BEHIND = { polling: 100 };

// The panel as the reader sees it: null while hidden, else what its graphics show.
const panelSeen = () => {
  const root = document.querySelector("[data-quantivo-root]");
  const svgs = [...(root?.shadowRoot?.querySelectorAll("[data-quantivo-graphic]") ?? [])];
  if (svgs.length === 0 || getComputedStyle(root).display === "none") return null;
  const [svg] = svgs;
  const mark = document.querySelector("[data-quantivo-stop][aria-expanded=true]") ?? document.activeElement;
  const at = mark.getBoundingClientRect();
  const box = root.getBoundingClientRect();
  return {
    kind: svg.dataset.quantivoGraphic,
    name: svg.getAttribute("aria-label"),
    texts: [...svg.querySelectorAll("text")].map((text) => text.textContent),
    amount: svg.querySelector("[data-quantivo-amount] text")?.textContent,
    zoom: svg.querySelector("[data-quantivo-zoom]")?.getAttribute("data-quantivo-zoom") ?? null,
    overlapsMark: box.top < at.bottom && at.top < box.bottom && box.left < at.right && at.left < box.right,
    clip: { x: Math.max(0, Math.min(at.left, box.left) - 20), y: Math.max(0, Math.min(at.top, box.top) - 40), width: 420, height: Math.max(at.bottom, box.bottom) - Math.min(at.top, box.top) + 60 },
  };
};

// Focuses the stop whose name starts with `title` and presses `key` there, as a reader would.
async function pressOnStop(page, title, key = "Enter") {
  await page.evaluate((t) => [...document.querySelectorAll("[data-quantivo-stop]")].find((m) => m.getAttribute("aria-label").startsWith(`${t}:`)).focus(), title);
  await page.keyboard.press(key);
  return (await page.waitForFunction(panelSeen)).jsonValue();
}

// The statement ids of the marks in a page, each once.
const markedStatements = (page) =>
  page.$$eval("[data-quantivo-statement]", (marks) => [...new Set(marks.flatMap((m) => m.dataset.quantivoStatement.split(" ")))]);

for (const name of ["chromium", "firefox"]) {
  test(`the reader extension in ${name}`, { skip: whyNoSession(name) ?? false, timeout: 240000 }, async (t) => {
    const scratch = mkdtempSync(join(tmpdir(), `quantivo-${name}-`));
    const server = await servePages();
    let session;
    t.after(async () => {
      await session?.close();
      await server.close();
      rmSync(scratch, { recursive: true, force: true });
    });
    try {
      session = await startSession(name, scratch);
    } catch (error) {
      if (!(error instanceof CannotStart) || mustStart()) throw error;
      t.skip(`${name} cannot start here: ${error.message}`);
      return;
    }
    const open = (path) => session.openTab(`${server.origin}${path}`);
    // The popup of a tab, as the reader sees it once the analysis it starts has ended.
    const popupOf = async (tabId) => {
      const popup = await session.openExtensionPage(`popup/popup.html?tab=${tabId}`);
      await popup.waitForFunction(() => ["done", "error"].includes(document.getElementById("status")?.dataset.state));
      const seen = await popup.evaluate(() => {
        const shown = (id) => (document.getElementById(id).hidden ? null : document.getElementById(id).textContent);
        return {
          state: document.getElementById("status").dataset.state,
          status: shown("status"),
          help: shown("help"),
          command: document.getElementById("developer").hidden ? null : document.getElementById("command").textContent,
          warning: shown("warning"),
          items: [...document.querySelectorAll("#statements button")].map((b) => b.textContent),
        };
      });
      return { popup, seen };
    };
    const tabState = (tabId) => session.inExtension(async (id) => (await chrome.storage.session.get(`tab:${id}`))[`tab:${id}`], tabId);
    const article = await open("/artikel.html");

    await t.test("the extension has the fixed id that install_host.sh allows", () => {
      assert.equal(session.installedId, session.expectedId);
    });

    await t.test("without the host: the message tells a reader what to install; the build command is folded away", async () => {
      const result = await analyze(session, article.tabId);
      assert.match(result.error ?? "", /nicht installiert/);
      const { popup, seen } = await popupOf(article.tabId);
      assert.equal(seen.state, "error");
      assert.match(seen.status, /Paket „quantivo“/);
      assert.doesNotMatch(seen.status, /tools\//);
      assert.match(seen.help ?? "", /installieren/);
      assert.equal(seen.command, INSTALL_COMMAND);
      await popup.close();
      assert.deepEqual(await markedStatements(article.page), []);
    });

    await t.test("a host that ends without answering: the crash message", async () => {
      const crashing = join(scratch, "crashing-host.sh");
      writeFileSync(crashing, "#!/bin/sh\nexit 1\n", { mode: 0o755 });
      session.installHost(crashing);
      assert.match((await analyze(session, article.tabId)).error ?? "", /abgestürzt/);
    });

    await t.test("an answer over the browser's limit: the message that it was lost", async () => {
      session.installHost(new URL("./oversized-host.mjs", import.meta.url).pathname);
      assert.match((await analyze(session, article.tabId)).error ?? "", /größer als die 1 MiB/);
    });

    await t.test("with the host: every statement of the article is marked", async () => {
      session.installHost(hostPath);
      assert.deepEqual(await analyze(session, article.tabId), { n: STATEMENTS.length });
      const marks = await article.page.$$eval("[data-quantivo-statement]", (all) =>
        all.map((m) => ({ text: m.textContent, ids: m.dataset.quantivoStatement, stop: m.tabIndex === 0 })),
      );
      assert.equal(marks.filter((m) => m.stop).length, STATEMENTS.length, "one keyboard stop per statement");
      const textOf = (id) => marks.filter((m) => m.ids.split(" ").includes(id)).map((m) => m.text).join("|");
      const ids = await markedStatements(article.page);
      assert.equal(ids.length, STATEMENTS.length);
      STATEMENTS.forEach(({ percent, change }, i) => {
        const text = textOf(ids[i]).replace(/[\u00A0\s]+/g, " ");
        assert.ok(text.includes(percent.split(" ")[0]) && text.includes(change), `${percent} / ${change}: ${text}`);
      });
      const badge = await session.inExtension((id) => chrome.action.getBadgeText({ tabId: id }), article.tabId);
      assert.equal(badge, String(STATEMENTS.length));
    });

    await t.test("Enter on a mark shows its graphic beside the text, with title and level texts", async () => {
      const risk = STATEMENTS[1];
      const seen = await pressOnStop(article.page, risk.title);
      assert.ok(seen.name.startsWith(risk.title), seen.name);
      assert.equal(seen.texts[0], risk.title);
      for (const level of risk.levels) assert.ok(seen.texts.includes(level), `${level} in ${seen.texts}`);
      assert.equal(seen.kind, "icons");
      assert.equal(seen.overlapsMark, false);
      await article.page.keyboard.press("Escape");
    });

    await t.test("the popup lists the statements; a click brings the reader to the mark", async () => {
      const { popup, seen } = await popupOf(article.tabId);
      assert.equal(seen.state, "done");
      assert.equal(seen.items.length, STATEMENTS.length);
      assert.ok(seen.items[0].includes(STATEMENTS[0].title), seen.items[0]);
      const third = (await markedStatements(article.page))[2];
      await article.page.evaluate(() => document.activeElement.blur());
      await popup.click("#statements li:nth-child(3) button");
      await article.page.waitForFunction((id) => document.activeElement?.dataset?.quantivoStatement === id, BEHIND, third);
      await popup.close();
    });

    const market = await open("/boerse.html");

    await t.test("the graphic shows the change: signed amount, vorher and nachher from zero, a magnifier, computed levels", async () => {
      assert.deepEqual(await analyze(session, market.tabId), { n: MARKET_STATEMENTS.length });
      for (const { title, amount, kind } of MARKET_STATEMENTS) {
        const seen = await pressOnStop(market.page, title);
        assert.equal(seen.kind, kind, title);
        assert.equal(seen.amount, amount, title);
        assert.ok(seen.name.startsWith(`${title}:`), seen.name);
        assert.equal(seen.overlapsMark, false, title);
        if (title === "Leitindex") {
          assert.equal(seen.zoom, "50");
          for (const text of ["vorher", "nachher", "21.177,49 Punkte", "21.304,55 Punkte", "errechnet, nicht im Artikel", "Unterschied: +127,06\u00A0Punkte (errechnet)"]) {
            assert.ok(seen.texts.includes(text), `${text} in ${seen.texts}`);
          }
          mkdirSync(screenshots, { recursive: true });
          await market.page.screenshot({ path: join(screenshots, `graphic-${name}.png`), clip: seen.clip });
        }
        await market.page.keyboard.press("Escape");
      }
    });

    await t.test("keyboard and screen readers: one stop per statement, Escape returns focus, no serious axe violation", async () => {
      const stops = await market.page.$$eval("mark[data-quantivo-statement]", (marks) =>
        marks.filter((m) => m.tabIndex >= 0).map((m) => ({
          role: m.getAttribute("role"),
          expanded: m.getAttribute("aria-expanded"),
          controlsPanel: document.getElementById(m.getAttribute("aria-controls"))?.hasAttribute("data-quantivo-root") ?? false,
          name: m.getAttribute("aria-label"),
        })),
      );
      assert.deepEqual(stops.map((s) => [s.role, s.expanded, s.controlsPanel]), MARKET_STATEMENTS.map(() => ["button", "false", true]));
      MARKET_STATEMENTS.forEach(({ title }, i) => assert.ok(stops[i].name.startsWith(`${title}:`), stops[i].name));
      // Tab from the top of the page meets each statement once, in page order.
      await market.page.evaluate(() => document.activeElement?.blur());
      const reached = [];
      for (let i = 0; i < 12; i++) {
        await market.page.keyboard.press("Tab");
        reached.push(await market.page.evaluate(() => document.activeElement?.getAttribute("aria-label") ?? document.activeElement?.tagName));
      }
      const names = reached.filter((label) => /^[^:]+:/.test(label)).map((label) => label.split(":")[0]);
      assert.deepEqual(names.slice(0, MARKET_STATEMENTS.length), MARKET_STATEMENTS.map((s) => s.title));
      // Into the open panel and out again with Escape: focus is back on the mark.
      await pressOnStop(market.page, "Zustimmung");
      await market.page.keyboard.press("Tab");
      assert.equal(await market.page.evaluate(() => document.querySelector("[data-quantivo-root]").shadowRoot.activeElement?.textContent), "× Schließen");
      assert.deepEqual(await seriousViolations(market.page), [], "light, panel open");
      await market.page.keyboard.press("Escape");
      assert.match(await market.page.evaluate(() => document.activeElement.getAttribute("aria-label")), /^Zustimmung:/);
      assert.equal(await market.page.evaluate(panelSeen), null);
      await session.mediaFeature(market.page, "prefers-color-scheme", "dark");
      try {
        const seen = await pressOnStop(market.page, "Leitindex");
        await market.page.screenshot({ path: join(screenshots, `graphic-dark-${name}.png`), clip: seen.clip });
        assert.deepEqual(await seriousViolations(market.page), [], "dark, panel open");
        await market.page.keyboard.press("Escape");
      } finally {
        await session.mediaFeature(market.page, "prefers-color-scheme", "light");
      }
    });

    await t.test("the side panel: statements in page order, a click goes to the mark, marks switched off and on, falsch erkannt", async () => {
      const panel = await session.openExtensionPage(`sidepanel/sidepanel.html?tab=${market.tabId}`);
      await panel.setViewport({ width: 360, height: 760 });
      const listed = () => panel.$$eval("#statements li", (items) => items.map((li) => ({
        amount: li.querySelector(".amount").textContent, title: li.querySelector(".title").textContent, mini: li.querySelector("svg").dataset.quantivoMini,
      })));
      await panel.waitForFunction((count) => document.querySelectorAll("#statements li").length === count && !document.getElementById("marks").disabled, {}, MARKET_STATEMENTS.length);
      assert.deepEqual((await listed()).map((s) => [s.title, s.amount]), MARKET_STATEMENTS.map((s) => [s.title, s.amount]));
      assert.equal(await panel.$eval("#summary", (p) => p.textContent), "4 Anstiege, 1 Rückgang");
      assert.deepEqual(await seriousViolations(panel), []);
      await panel.screenshot({ path: join(screenshots, `sidepanel-${name}.png`) });

      const flash = async (nth, title) => {
        await panel.click(`#statements li:nth-child(${nth}) .go`);
        const handle = await market.page.waitForFunction(
          (t) => document.activeElement?.getAttribute("aria-label")?.startsWith(`${t}:`) && document.activeElement.hasAttribute("data-quantivo-flash") && getComputedStyle(document.activeElement).animationName,
          BEHIND,
          title,
        );
        return handle.jsonValue();
      };
      assert.equal(await flash(3, "Risiko einer Erkrankung"), "quantivo-flash");
      // With reduced motion the flash is a still ring (where the browser here can say so).
      if (await session.mediaFeature(market.page, "prefers-reduced-motion", "reduce")) {
        try {
          assert.equal(await flash(1, "Leitindex"), "none");
        } finally {
          await session.mediaFeature(market.page, "prefers-reduced-motion", "no-preference");
        }
      }

      await panel.click("#marks");
      await market.page.waitForFunction(() => document.documentElement.hasAttribute("data-quantivo-hidden") && !document.querySelector("mark[role=button]"), BEHIND);
      await panel.click("#marks");
      await market.page.waitForFunction((count) => document.querySelectorAll("mark[role=button]").length === count, BEHIND, MARKET_STATEMENTS.length);

      await panel.click("#statements li:nth-child(2) .dismiss");
      await panel.waitForFunction(() => document.querySelectorAll("#statements li").length === 4 && !document.getElementById("dismissed").hidden);
      const stopsLeft = () => market.page.$$eval("[data-quantivo-stop]", (marks) => marks.map((m) => m.getAttribute("aria-label").split(":")[0]));
      assert.deepEqual(await stopsLeft(), MARKET_STATEMENTS.filter((s) => s.title !== "Zustimmung").map((s) => s.title));
      // Kept for this address: the next analysis does not mark it either.
      assert.deepEqual(await analyze(session, market.tabId), { n: MARKET_STATEMENTS.length - 1 });
      const stored = await session.inExtension(() => chrome.storage.local.get(null));
      assert.deepEqual(Object.keys(stored).filter((key) => key.startsWith("dismissed:")), [`dismissed:${server.origin}/boerse.html`]);
      // The panel shows the new analysis before the reader asks for the statement back.
      await panel.waitForFunction(() => document.getElementById("summary").dataset.state === "done" && !document.getElementById("dismissed").hidden);
      await panel.click("#undismiss");
      await market.page.waitForFunction((count) => document.querySelectorAll("[data-quantivo-stop]").length === count, BEHIND, MARKET_STATEMENTS.length);
      await panel.close();
    });

    await t.test("a failed analysis keeps the marks and the list of the one before", async () => {
      const before = await markedStatements(article.page);
      // The warm host dies; the next request starts one that ends at once.
      assert.equal(session.killHosts(), 1);
      session.installHost(join(scratch, "crashing-host.sh"));
      assert.match((await analyze(session, article.tabId)).error ?? "", /abgestürzt/);
      assert.deepEqual(await markedStatements(article.page), before);
      const { popup, seen } = await popupOf(article.tabId);
      assert.equal(seen.state, "error");
      assert.equal(seen.items.length, STATEMENTS.length);
      await popup.close();
      session.installHost(hostPath);
    });

    await t.test("an answer cut at the browser's limit: the marks of the first part and how many are missing", async () => {
      const large = await open("/filialen.html");
      const { n } = await analyze(session, large.tabId);
      assert.ok(n > LARGE_STATEMENTS / 2 && n < LARGE_STATEMENTS, `${n} marked`);
      const { popup, seen } = await popupOf(large.tabId);
      assert.equal(seen.state, "done");
      assert.match(seen.warning ?? "", new RegExp(`unvollständig: ${LARGE_STATEMENTS - n} Aussagen fehlen`));
      assert.equal(seen.items.length, n);
      await popup.close();
      await large.page.close();
    });

    await t.test("a site the reader allowed is analysed as soon as it is loaded", async () => {
      await session.inExtension((site) => chrome.storage.local.set({ sites: [site] }), server.origin);
      const again = await open("/artikel.html");
      await again.page.waitForFunction(
        (count) => new Set([...document.querySelectorAll("[data-quantivo-statement]")].map((m) => m.dataset.quantivoStatement)).size === count,
        {},
        STATEMENTS.length,
      );
      await session.inExtension(() => chrome.storage.local.remove("sites"));
      await again.page.close();
    });

    await t.test("a price table: no sentence runs from one cell into the next", async () => {
      const tab = await open("/kurse.html");
      assert.ok((await analyze(session, tab.tabId)).n >= 1);
      const marks = await tab.page.$$eval("[data-quantivo-statement]", (all) =>
        all.map((m) => ({ text: m.textContent.trim(), ids: m.dataset.quantivoStatement, block: m.closest("td, th, p, caption")?.outerHTML })),
      );
      assert.ok(marks.some((m) => m.text.includes("6 Prozent")), JSON.stringify(marks));
      assert.ok(!marks.some((m) => /^[+−-]$/.test(m.text)), "no mark on a lone sign");
      const blocks = new Map();
      for (const m of marks) for (const id of m.ids.split(" ")) blocks.set(id, [...(blocks.get(id) ?? []), m.block]);
      for (const [id, of] of blocks) assert.equal(new Set(of).size, 1, `${id}'s marks lie in one cell or paragraph`);
      const statements = await tabState(tab.tabId);
      assert.ok(!statements.statements.some((s) => /204|118/.test(s.changesText)), "no level read as a percentage");
      await tab.page.close();
    });

    await t.test("a ticker and a comment repeating the article's sentences: marks only in the article", async () => {
      const tab = await open("/ticker.html");
      assert.deepEqual(await analyze(session, tab.tabId), { n: 2 });
      const places = await tab.page.$$eval("[data-quantivo-statement]", (all) => all.map((m) => !!m.closest("article")));
      assert.ok(places.length >= 2 && places.every(Boolean), `marks outside the article: ${places}`);
      const texts = (await tabState(tab.tabId)).statements.map((s) => s.changesText).join(" | ");
      assert.ok(!/30 Prozent/.test(texts), `the comment's own statement was sent: ${texts}`);
      assert.ok(TICKER_STATEMENT && COMMENT_STATEMENT);
      await tab.page.close();
    });

    await t.test("a forged mark and synthetic events open no panel", async () => {
      const opened = await article.page.evaluate(async () => {
        document.querySelector("[data-quantivo-root]")?.style.setProperty("display", "none", "important");
        const forged = document.createElement("mark");
        forged.dataset.quantivoStatement = "q1";
        forged.textContent = "Alles erfunden";
        document.querySelector("article p").append(forged);
        const real = document.querySelector("[data-quantivo-statement]");
        for (const target of [forged, real]) {
          for (const type of ["mouseover", "click", "focusin"]) target.dispatchEvent(new MouseEvent(type, { bubbles: true }));
        }
        await new Promise((resolve) => setTimeout(resolve, 100));
        const root = document.querySelector("[data-quantivo-root]");
        const result = !!root && getComputedStyle(root).display !== "none";
        forged.remove();
        return result;
      });
      assert.equal(opened, false);
    });

    await t.test("a page in another language says so", async () => {
      const tab = await open("/english.html");
      assert.match((await analyze(session, tab.tabId)).error ?? "", /nicht auf Deutsch/);
      await tab.page.close();
    });

    await t.test("text that arrives after load is marked within 2 s, without duplicate marks", async () => {
      const tab = await open("/spaet.html");
      await analyze(session, tab.tabId); // before the text: nothing to mark yet
      for (const [k, sentence] of LATE_STATEMENTS.entries()) {
        const percent = sentence.match(/\d+ Prozent/)[0];
        const handle = await tab.page.waitForFunction(
          (p, k) => {
            const arrived = globalThis.quantivoArrived?.[k];
            const found = [...document.querySelectorAll("[data-quantivo-part=percent]")].some((m) => m.textContent.includes(p));
            return found && arrived !== undefined ? performance.now() - arrived : null;
          },
          { polling: 50, timeout: 6000 },
          percent,
          k,
        );
        const waited = await handle.jsonValue();
        assert.ok(waited <= 2000, `${percent} marked ${Math.round(waited)} ms after it arrived`);
      }
      const percents = await tab.page.$$eval("[data-quantivo-part=percent]", (all) => all.map((m) => m.textContent));
      assert.equal(percents.length, new Set(percents).size, `duplicate marks: ${percents}`);
      assert.equal(percents.length, LATE_STATEMENTS.length);
      await tab.page.close();
    });

    await t.test("automatic analysis waits for the article (the comments came first) and says it is loading", async () => {
      // Every state the tabs go through, as the extension writes it.
      await session.inExtension((site) => {
        globalThis.quantivoStates = [];
        chrome.storage.onChanged.addListener((changes, area) => {
          if (area !== "session") return;
          for (const [key, { newValue }] of Object.entries(changes)) {
            if (newValue) globalThis.quantivoStates.push([key, newValue.text ?? newValue.status]);
          }
        });
        return chrome.storage.local.set({ sites: [site] });
      }, server.origin);
      // Its own address: the tab of the test before, on the same page, may not be gone yet.
      const tab = await session.openTab(`${server.origin}/spaet.html?automatisch`);
      const statesOf = () =>
        session.inExtension((key) => globalThis.quantivoStates.filter(([k]) => k === key).map(([, state]) => state), `tab:${tab.tabId}`);
      let seen = [];
      for (let i = 0; i < 200 && seen.at(-1) !== "done"; i++) {
        await new Promise((resolve) => setTimeout(resolve, 50));
        seen = await statesOf();
      }
      await session.inExtension(() => chrome.storage.local.remove("sites"));
      assert.ok(seen.includes(WAITING_TEXT), `states: ${seen}`);
      assert.equal(seen.at(-1), "done", `states: ${seen}`);
      await tab.page.waitForFunction(() => document.querySelectorAll("[data-quantivo-part=percent]").length >= 1);
      const places = await tab.page.$$eval("[data-quantivo-statement]", (all) => all.map((m) => !!m.closest("article")));
      assert.ok(places.every(Boolean), "no mark in the comments that were there first");
      await tab.page.close();
    });

    await t.test("a long article: every statement the host found is marked", async () => {
      const tab = await open("/lang.html");
      const { n, error } = await analyze(session, tab.tabId);
      assert.equal(error, undefined);
      const { statements } = await tabState(tab.tabId);
      assert.ok(statements.length >= LONG.statements * 0.9, `${statements.length} of about ${LONG.statements}`);
      assert.equal(n, statements.length, "all marked");
      await tab.page.close();
    });

    await t.test("a page without percentages: no marks, no message", async () => {
      const plain = await open("/ohne-zahlen.html");
      assert.deepEqual(await analyze(session, plain.tabId), { n: 0 });
      assert.deepEqual(await markedStatements(plain.page), []);
      const { popup, seen } = await popupOf(plain.tabId);
      assert.equal(seen.state, "done");
      assert.match(seen.status, /Keine Aussagen/);
      await popup.close();
    });
  });
}
