// The built extension in a real browser with the real host: marks, graphic, popup, automatic
// analysis, and the messages for a missing host, a crashing host and an answer cut at the
// browser's limit. Runs in Debian's Chromium and Firefox ESR, each skipped with a reason when
// it, the built extension or the host is missing, or it cannot start here.
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { LARGE_STATEMENTS, STATEMENTS, servePages } from "./pages.mjs";
import { CannotStart, analyze, hostPath, repository, startSession, whyNoSession } from "./session.mjs";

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
      if (!(error instanceof CannotStart)) throw error;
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
          command: shown("command"),
          warning: shown("warning"),
          items: [...document.querySelectorAll("#statements button")].map((b) => b.textContent),
        };
      });
      return { popup, seen };
    };
    const article = await open("/artikel.html");

    await t.test("the extension has the fixed id that install-host.sh allows", () => {
      assert.equal(session.installedId, session.expectedId);
    });

    await t.test("without the host: the message names the install command", async () => {
      const result = await analyze(session, article.tabId);
      assert.match(result.error ?? "", /nicht installiert/);
      const { popup, seen } = await popupOf(article.tabId);
      assert.equal(seen.state, "error");
      assert.match(seen.status, /nicht installiert/);
      assert.equal(seen.command, "tools/install-host.sh");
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

    await t.test("an answer cut at the browser's limit: the marks of the first part and a warning", async () => {
      const large = await open("/filialen.html");
      const { n } = await analyze(session, large.tabId);
      assert.ok(n > LARGE_STATEMENTS / 2 && n < LARGE_STATEMENTS, `${n} marked`);
      const { popup, seen } = await popupOf(large.tabId);
      assert.equal(seen.state, "done");
      assert.match(seen.warning ?? "", /1 MiB/);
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
