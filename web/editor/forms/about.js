// Renders the About window: the picture (a click closes the window), the version, and the mail
// and home page links, which the host opens with the desktop's handlers.
import { registerFormRenderer } from './modalLayer.js';

registerFormRenderer('about', (body, form, send) => {
  body.parentElement.classList.add('about-form');
  const picture = document.createElement('img');
  picture.className = 'about-picture';
  picture.src = form.picture;
  picture.alt = 'Corvane Leafwright';
  picture.dataset.control = 'imgAbout';
  picture.addEventListener('click', () => send('imgAbout', 'click'));
  const version = document.createElement('p');
  version.className = 'about-version';
  version.textContent = form.version;
  const contact = document.createElement('p');
  contact.textContent = form.contact;
  const mail = link(form.mail, 'lbMail', send);
  const visit = document.createElement('p');
  visit.textContent = form.visit;
  const home = link(form.homePage, 'lbHomePage', send);
  const cancel = document.createElement('button');
  cancel.type = 'button';
  cancel.hidden = true;
  cancel.dataset.control = 'cancel';
  cancel.addEventListener('click', () => send('cancel', 'click'));
  const text = document.createElement('div');
  text.className = 'about-text';
  text.append(version, contact, mail, visit, home);
  body.append(picture, text, cancel);
});

function link(caption, control, send) {
  const anchor = document.createElement('a');
  anchor.href = '#';
  anchor.className = 'about-link';
  anchor.textContent = caption;
  anchor.dataset.control = control;
  anchor.addEventListener('click', (event) => {
    event.preventDefault();
    send(control, 'click');
  });
  const line = document.createElement('p');
  line.append(anchor);
  return line;
}
