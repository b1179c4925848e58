// @ts-check
// The statements a reader marked as wrongly found ("falsch erkannt"), per address, in the
// extension's local storage on this machine; they are sent nowhere. An address is the page
// without its fragment: the same article under #kommentare is the same page.
import { statementKey } from "../shared/statement-view.js";

export function addressOf(location) {
  return `${location.origin}${location.pathname}${location.search}`;
}

const storageKeyOf = (address) => `dismissed:${address}`;

export class Dismissed {
  // storage: chrome.storage.local or alike (get and set, returning promises).
  constructor(storage, address) {
    this.storage = storage;
    this.key = storageKeyOf(address);
    this.keys = new Set();
    this.ready = Promise.resolve(storage.get(this.key))
      .then((stored) => {
        for (const key of stored?.[this.key] ?? []) this.keys.add(key);
      })
      .catch(() => {});
  }

  has(record) {
    return this.keys.has(statementKey(record));
  }

  async add(record) {
    this.keys.add(statementKey(record));
    await this.storage.set({ [this.key]: [...this.keys] });
  }

  async clear() {
    this.keys.clear();
    await this.storage.remove(this.key);
  }
}
