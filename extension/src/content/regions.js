// @ts-check
// The parts of a news page that are not the article even where they repeat its sentences:
// navigation, asides, comment sections and tickers. They are left out of what the host gets
// and never receive a mark.

const OUTSIDE_TAGS = new Set(["NAV", "ASIDE", "MARQUEE"]);
const OUTSIDE_ROLES = new Set(["navigation", "complementary", "marquee", "banner", "contentinfo"]);
// Whole words of a class or id: "article-comments", "newsticker", "sidebar". Not "commentary".
const OUTSIDE_NAMES =
  /(?:^|[\s_-])(?:comments?|kommentare?|leserkommentare?|ticker|newsticker|liveticker|breaking-?news|sidebar|marquee|related|teaser-?list)(?:$|[\s_-])/i;

const ARTICLE_ITSELF = "article, main, [role=main], [itemprop=articleBody]";

/** @param {Element} element */
export function isOutsideArticle(element) {
  if (OUTSIDE_TAGS.has(element.tagName)) return true;
  const role = element.getAttribute("role");
  if (role && OUTSIDE_ROLES.has(role)) return true;
  const names = `${element.id ?? ""} ${element.getAttribute("class") ?? ""}`;
  // A layout box named like that which holds the article itself is no such part.
  return OUTSIDE_NAMES.test(names) && !element.querySelector(ARTICLE_ITSELF);
}

/** Whether `node` lies in such a part (up to and including `root`). @param {Node} node @param {Node} [root] */
export function inOutsidePart(node, root) {
  for (let element = node.nodeType === 1 ? /** @type {Element} */ (node) : node.parentElement; element; element = element.parentElement) {
    if (isOutsideArticle(element)) return true;
    if (element === root) break;
  }
  return false;
}

/** Removes those parts below `root` (a copy of the page, never the page itself). @param {Element} root */
export function removeOutsideParts(root) {
  for (const element of [...root.querySelectorAll("*")]) {
    if (element.isConnected && isOutsideArticle(element)) element.remove();
  }
}
