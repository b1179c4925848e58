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
import { COMMENT_STATEMENT, LARGE_STATEMENTS, LATE_STATEMENTS, LONG, STATEMENTS, TICKER_STATEMENT, servePages } from "./pages.mjs";
import { CannotStart, analyze, hostPath, mustStart, repository, startSession, whyNoSession } from "./session.mjs";
import { INSTALL_COMMAND, WAITING_TEXT } from "../../src/shared/messages.js";

const screenshots = process.env.QUANTIVO_SCREENSHOTS ?? join(repository, "build", "extension-test");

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

    await t.test("the extension has the fixed id that install-host.sh allows", () => {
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
        all.map((m) => ({ text: m.textContent, ids: m.dataset.quantivoStatement, focusable: m.tabIndex === 0 })),
      );
      assert.ok(marks.every((m) => m.focusable), "every mark is focusable");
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

    await t.test("focusing a mark shows its graphic beside the text, with title and level texts", async () => {
      const risk = STATEMENTS[1];
      await article.page.evaluate(() =>
        [...document.querySelectorAll("[data-quantivo-part=percent]")].find((m) => m.textContent.includes("0,1")).focus(),
      );
      const handle = await article.page.waitForFunction(() => {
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
          clip: { x: 0, y: Math.max(0, mark.top - 60), width: 1000, height: box.bottom - mark.top + 80 },
        };
      });
      const seen = await handle.jsonValue();
      assert.ok(seen.name.includes(risk.title), seen.name);
      assert.equal(seen.texts[0], risk.title);
      for (const level of risk.levels) assert.ok(seen.texts.includes(level), `${level} in ${seen.texts}`);
      assert.equal(seen.kind, "icons");
      assert.equal(seen.overlapsMark, false);
      mkdirSync(screenshots, { recursive: true });
      await article.page.screenshot({ path: join(screenshots, `graphic-${name}.png`), clip: seen.clip });
    });

    await t.test("the popup lists the statements; a click brings the reader to the mark", async () => {
      const { popup, seen } = await popupOf(article.tabId);
      assert.equal(seen.state, "done");
      assert.equal(seen.items.length, STATEMENTS.length);
      assert.ok(seen.items[0].includes(STATEMENTS[0].title), seen.items[0]);
      const third = (await markedStatements(article.page))[2];
      await article.page.evaluate(() => document.activeElement.blur());
      await popup.click("#statements li:nth-child(3) button");
      await article.page.waitForFunction((id) => document.activeElement?.dataset?.quantivoStatement === id, {}, third);
      await popup.close();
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
