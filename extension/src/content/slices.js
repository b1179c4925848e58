// @ts-check
// Long work in the page is cut into slices, each its own task, so that the page answers input
// and paints between them.

// The longest a slice works before it lets the page run (a task of 50 ms is one a reader
// notices; a slice leaves room for what runs around it).
export const SLICE_MS = 12;

// A new task, so that the page's own work (input, painting) can run before the next step;
// where the browser offers it, the rest of ours goes before other tasks.
/** @returns {Promise<void>} */
export function nextTask() {
  const scheduler = /** @type {any} */ (globalThis).scheduler;
  return typeof scheduler?.yield === "function" ? scheduler.yield() : new Promise((resolve) => setTimeout(resolve, 0));
}
