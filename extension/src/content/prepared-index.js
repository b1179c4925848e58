// @ts-check
// The index of the page's text for the records to come, built in slices while the host reads
// the article. A watch over the page goes with it: should the page change before the records
// arrive (text that arrives late, the reader dismissing a statement), the index is no longer
// true, and take() gives none.
import { SLICE_MS, nextTask } from "./slices.js";

/**
 * @param {Element} root the part of the page the index covers
 * @param {Generator<void, import("./locate.js").TextIndex, void>} steps its building (indexInSteps)
 * @param {{ sliceMs?: number, next?: () => Promise<void> }} [options]
 */
export function preparedIndex(root, steps, { sliceMs = SLICE_MS, next = nextTask } = {}) {
  const view = /** @type {any} */ (root.ownerDocument.defaultView);
  let changed = false;
  const watch = new view.MutationObserver(() => (changed = true));
  watch.observe(root, { childList: true, subtree: true, characterData: true });
  const stale = () => (changed ||= watch.takeRecords().length > 0);
  /** @type {Promise<import("./locate.js").TextIndex | null>} */
  const ready = (async () => {
    for (;;) {
      const until = performance.now() + sliceMs;
      let step;
      do step = steps.next();
      while (!step.done && performance.now() < until);
      if (stale()) return null;
      if (step.done) return step.value;
      await next();
    }
  })();
  return {
    /** The index, once built, if the page is still as it was read; else null. Ends the watch. */
    async take() {
      const index = await ready;
      const usable = !stale();
      watch.disconnect();
      return usable ? index : null;
    },
    /** Not wanted any more: the building stops at its next slice. */
    drop() {
      changed = true;
      watch.disconnect();
    },
  };
}
