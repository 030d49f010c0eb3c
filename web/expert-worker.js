// A Web Worker that runs the Expert's search: the page posts {id, position, budgetMs} and gets
// back {id, answer} (the search's JSON) or {id, error}. The page's thread never waits for it.
importScripts('gridlark-expert.js');

const ready = createExpert();

onmessage = async (event) => {
  const { id, position, budgetMs } = event.data;
  try {
    const expert = await ready;
    const text = expert.ccall('expertAsk', 'string', ['string', 'number'], [String(position), budgetMs | 0]);
    const answer = JSON.parse(text);
    postMessage(answer.error ? { id, error: answer.error } : { id, answer });
  } catch (e) {
    postMessage({ id, error: String(e) });
  }
};
