// Renders the "Update Center": the running and the latest version, the "Download Now" link, and
// one of two pages — the connecting text while the host downloads, then the news exactly as the
// host read it. The host sends what changes; OK and the close button close the dialog.
import { registerFormRenderer } from './modalLayer.js';
import { useStyles } from './styles.js';

useStyles('/web/editor/forms/update.css');

function element(tag, className, control) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (control) node.dataset.control = control;
  return node;
}

registerFormRenderer('update', (body, form, send) => {
  const frame = body.parentElement;
  frame.classList.add('update-form');

  const versions = element('dl', 'update-versions');
  const curVer = element('dt', '', 'lblCurVer');
  const curVerNum = element('dd', 'update-version', 'lblCurVerNum');
  const nowVer = element('dt', '', 'lblNowVer');
  const nowVerNum = element('dd', 'update-version', 'lblNowVerNum');
  const downloadNow = element('a', 'update-download', 'lblDownloadNow');
  downloadNow.href = '#';
  downloadNow.addEventListener('click', (event) => {
    event.preventDefault();
    send('lblDownloadNow', 'click');
    queueMicrotask(() => frame.classList.remove('waiting'));
  });
  nowVerNum.after(downloadNow);
  versions.append(curVer, curVerNum, nowVer, nowVerNum, downloadNow);

  const pages = element('div', 'update-pages', 'pc');
  const connecting = element('div', 'update-page update-connecting', 'tsConnecting');
  const spinner = element('span', 'update-spinner');
  const connectingText = element('p', 'update-connecting-text', 'lblConnecting');
  connecting.append(spinner, connectingText);
  const verInfo = element('div', 'update-page', 'tsVerInfo');
  const memo = element('textarea', 'update-news', 'mmVerInfo');
  memo.readOnly = true;
  memo.wrap = 'off';
  memo.spellcheck = false;
  const cut = element('p', 'update-news-cut');
  cut.textContent = 'Only the beginning of the news is shown.';
  verInfo.append(memo, cut);
  pages.append(connecting, verInfo);

  const buttons = element('div', 'host-form-buttons');
  const ok = element('button', '', 'btnOK');
  ok.type = 'button';
  ok.dataset.default = 'true';
  ok.addEventListener('click', () => send('btnOK', 'click'));
  // The title strip's close button (and Escape) press this one: the dialog's btnClose.
  const close = element('button', '', 'cancel');
  close.type = 'button';
  close.hidden = true;
  close.addEventListener('click', () => send('btnClose', 'click'));
  buttons.append(ok, close);
  body.append(versions, pages, buttons);

  const show = (state) => {
    if (state.lblCurVer !== undefined) curVer.textContent = state.lblCurVer;
    if (state.lblCurVerNum !== undefined) curVerNum.textContent = state.lblCurVerNum;
    if (state.lblNowVer !== undefined) nowVer.textContent = state.lblNowVer;
    if (state.lblNowVerNum !== undefined) nowVerNum.textContent = state.lblNowVerNum;
    if (state.lblDownloadNow !== undefined) {
      downloadNow.textContent = state.lblDownloadNow.caption ?? 'Download Now';
      downloadNow.hidden = !state.lblDownloadNow.visible;
    }
    if (state.lblConnecting !== undefined) connectingText.textContent = state.lblConnecting;
    if (state.mmVerInfo !== undefined) memo.value = state.mmVerInfo;
    if (state.newsCut !== undefined) cut.hidden = !state.newsCut;
    if (state.activePage !== undefined) {
      pages.dataset.active = state.activePage;
      connecting.hidden = state.activePage !== 'tsConnecting';
      verInfo.hidden = state.activePage !== 'tsVerInfo';
    }
    if (state.btnOK !== undefined) ok.textContent = state.btnOK;
    if (state.checking !== undefined) frame.dataset.checking = String(state.checking);
    if (state.failed !== undefined) connecting.classList.toggle('failed', state.failed);
  };
  show(form);
  frame.update = show;
});
