// Whether the host had to cut its answer at the browser's limit for one message. The host
// then sends whole sentence groups while they fit and leaves out the rest, so a cut answer
// lies just under the limit; an ordinary article's answer stays far below it.

export const MESSAGE_LIMIT = 1048576;
// Larger than one left-out sentence group can be in practice (a record is under 1 KB).
const CUT_MARGIN = 32768;

// The byte length of `value` as the host writes it: ASCII only (\uXXXX escapes), ", " and
// ": " as separators. Real numbers may differ from the host's by a digit or two.
export function hostJsonLength(value) {
  if (value === null || typeof value !== "object") {
    const text = JSON.stringify(value) ?? "null";
    if (typeof value !== "string") return text.length;
    let length = 0;
    for (const char of text) {
      const code = char.codePointAt(0);
      length += code < 0x80 ? 1 : code > 0xffff ? 12 : 6;
    }
    return length;
  }
  const parts = Array.isArray(value)
    ? value.map(hostJsonLength)
    : Object.entries(value).map(([key, item]) => hostJsonLength(key) + 2 + hostJsonLength(item));
  return 2 + parts.reduce((sum, n) => sum + n, 0) + 2 * Math.max(0, parts.length - 1);
}

export function answerWasCut(answer) {
  return answer?.truncated === true || hostJsonLength(answer) > MESSAGE_LIMIT - CUT_MARGIN;
}
