// The article the reader sees: Readability (injected before this script, from the extension's
// own copy) works on a clone, so the page itself is never changed by it; the clone drops our
// marks and panel first, so the host gets the page as its author wrote it. A page Readability
// does not take for an article is sent whole.
import { clearMarks } from "./marks.js";

export function takeArticle(doc) {
  const clone = doc.cloneNode(true);
  for (const ours of clone.querySelectorAll("[data-quantivo-root]")) ours.remove();
  if (clone.body) clearMarks(clone.body);
  const body = clone.body?.innerHTML ?? "";
  const article = new globalThis.Readability(clone).parse();
  if (article?.content) return { title: article.title || doc.title, content: article.content };
  return { title: doc.title, content: body };
}
