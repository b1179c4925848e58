// The article the reader sees: Readability (injected before this script, from the extension's
// own copy) works on a clone, so the page itself is never changed by it. A page Readability
// does not take for an article is sent whole.

export function takeArticle(doc) {
  const article = new globalThis.Readability(doc.cloneNode(true)).parse();
  if (article?.content) return { title: article.title || doc.title, content: article.content };
  return { title: doc.title, content: doc.body?.innerHTML ?? "" };
}
