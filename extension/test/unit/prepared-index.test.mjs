import { test } from "node:test";
import assert from "node:assert/strict";
import { JSDOM } from "jsdom";
import { findSentence, indexInSteps, indexText } from "../../src/content/locate.js";
import { preparedIndex } from "../../src/content/prepared-index.js";

const SENTENCE = "Der Umsatz stieg um 5 Prozent.";
// More text nodes than one step of the building takes, so that it needs several slices.
const page = () => {
  const filler = Array.from({ length: 300 }, (_, i) => `<p>Absatz ${i} ohne Zahl.</p>`).join("");
  return new JSDOM(`<!doctype html><body>${filler}<p>${SENTENCE}</p></body>`).window.document;
};

test("an index built in slices is the page's index, unless the page changed before it was taken", async (t) => {
  const cases = {
    "the page as it was": { change: null, usable: true },
    "text added while it was built": { change: "during", usable: false },
    "text added after it was built, before the records came": { change: "after", usable: false },
  };
  for (const [why, { change, usable }] of Object.entries(cases)) {
    await t.test(why, async () => {
      const doc = page();
      const addText = () => doc.body.append(doc.createTextNode("Neuer Text, der spät ankam."));
      let slices = 0;
      // Each slice is one step; the page may change between two of them.
      const next = async () => {
        slices += 1;
        if (change === "during" && slices === 1) addText();
      };
      const prepared = preparedIndex(doc.body, indexInSteps(doc.body), { sliceMs: 0, next });
      if (change === "after") {
        await new Promise((resolve) => setTimeout(resolve, 0));
        addText();
      }
      const index = await prepared.take();
      if (!usable) return assert.equal(index, null);
      assert.ok(slices > 1, "built in more than one slice");
      assert.deepEqual(index, indexText(doc.body));
      assert.ok(findSentence(index, SENTENCE));
    });
  }
});

test("a dropped index is never given", async () => {
  const doc = page();
  const prepared = preparedIndex(doc.body, indexInSteps(doc.body), { sliceMs: 0, next: async () => {} });
  prepared.drop();
  assert.equal(await prepared.take(), null);
});
