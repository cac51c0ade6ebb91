#include "server/DemoBooks.h"

namespace qdm::server {

// Field lines of the tree: kind 'field' is written after the attribute mark
// (char 16), 'hotkey' after two of them, 'amount' is the mark and "$".
// Operation paths use the tree's captions joined by "·"; a question pair is
// an empty level, the question and the answer. Field values are listed
// separately and travel with the value mark (char 127) in front.
// Form kinds other than 'text' are computed from the books when asked for.
const char *DemoBooksSql()
{
    return R"sql(
CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE users(name TEXT PRIMARY KEY, password TEXT NOT NULL, access TEXT NOT NULL,
                   full_name TEXT NOT NULL, ord INTEGER NOT NULL);
CREATE TABLE definitions(user TEXT NOT NULL, ord INTEGER NOT NULL, line TEXT NOT NULL);
CREATE TABLE accounts(code TEXT PRIMARY KEY, title TEXT NOT NULL, active INTEGER NOT NULL);
CREATE TABLE tree(ord INTEGER PRIMARY KEY, depth INTEGER NOT NULL, kind TEXT NOT NULL,
                  text TEXT NOT NULL);
CREATE TABLE operations(key TEXT PRIMARY KEY, month INTEGER NOT NULL, day INTEGER NOT NULL,
                        position INTEGER NOT NULL, amount REAL NOT NULL, path TEXT NOT NULL,
                        fields TEXT NOT NULL, comment TEXT NOT NULL, operator TEXT NOT NULL,
                        stamp TEXT NOT NULL);
CREATE TABLE forms(name TEXT PRIMARY KEY, caption TEXT NOT NULL, grp TEXT NOT NULL,
                   ord INTEGER NOT NULL, kind TEXT NOT NULL, body TEXT NOT NULL);

INSERT INTO meta VALUES ('year', '2026'), ('server', 'Тевралин-сервер, база DEMO'),
                        ('data_version', '1'), ('forms_title', 'Формы сервера');

INSERT INTO users VALUES
  ('REG',    '1', 'YES', 'Регистратор',      1),
  ('IVANOV', '2', 'YES', 'Иванов Иван',      2),
  ('GUEST',  '3', 'NO',  'Гость без доступа', 3);

-- "N:" lines are commands opened at start; every one is followed by a
-- definition, which the client reads in the same pass.
INSERT INTO definitions VALUES
  ('REG', 1, 'F=F'), ('REG', 2, 'T=T'), ('REG', 3, 'N:R PLAN'), ('REG', 4, 'SALDO=BALANS'),
  ('IVANOV', 1, 'F=F'), ('IVANOV', 2, 'T=T'), ('IVANOV', 3, 'N:R KASSA'), ('IVANOV', 4, 'K=KASSA'),
  ('GUEST', 1, 'F=F');

INSERT INTO accounts VALUES
  ('01', 'Основные средства', 1),
  ('10', 'Материалы', 1),
  ('26', 'Общехозяйственные расходы', 1),
  ('41', 'Товары', 1),
  ('50', 'Касса', 1),
  ('51', 'Расчетный счет', 1),
  ('55', 'Специальные счета в банках (закрыт)', 0),
  ('60', 'Расчеты с поставщиками и подрядчиками', 1),
  ('62', 'Расчеты с покупателями и заказчиками', 1),
  ('70', 'Расчеты с персоналом по оплате труда', 1),
  ('80', 'Уставный капитал', 1),
  ('90', 'Продажи', 1),
  ('99', 'Прибыли и убытки', 1);

INSERT INTO tree VALUES
  ( 1, 0, 'root',     'План видов операций'),
  ( 2, 1, 'node',     'Касса'),
  ( 3, 2, 'node',     'Приход наличных'),
  ( 4, 3, 'amount',   ''),
  ( 5, 3, 'field',    'ДЕБЕТ·1·'),
  ( 6, 3, 'field',    'КРЕДИТ·2·'),
  ( 7, 3, 'hotkey',   'F2 ALT Приход наличных'),
  ( 8, 2, 'node',     'Расход наличных'),
  ( 9, 3, 'amount',   ''),
  (10, 3, 'field',    'ДЕБЕТ·1·'),
  (11, 3, 'field',    'КРЕДИТ·2·'),
  (12, 3, 'hotkey',   'F3 ALT Расход наличных'),
  (13, 1, 'node',     'Банк'),
  (14, 2, 'node',     'Поступление на расчетный счет'),
  (15, 3, 'amount',   ''),
  (16, 3, 'field',    'ДЕБЕТ·1·'),
  (17, 3, 'field',    'КРЕДИТ·2·'),
  (18, 2, 'node',     'Оплата поставщику'),
  (19, 3, 'amount',   ''),
  (20, 3, 'field',    'ДЕБЕТ·1·'),
  (21, 3, 'field',    'КРЕДИТ·2·'),
  (22, 1, 'node',     'Склад'),
  (23, 2, 'question', '?1 Склад получатель·R PLAN'),
  (24, 3, 'node',     'Поступление товара'),
  (25, 4, 'amount',   ''),
  (26, 4, 'field',    'ДЕБЕТ·1·'),
  (27, 4, 'field',    'КРЕДИТ·2·'),
  (28, 1, 'node',     'Зарплата'),
  (29, 2, 'node',     'Начисление зарплаты'),
  (30, 3, 'amount',   ''),
  (31, 3, 'field',    'ДЕБЕТ·1·'),
  (32, 3, 'field',    'КРЕДИТ·2·');

INSERT INTO operations VALUES
  ('ABAA-001', 11,  3,  0, 100000.00, 'Банк·Поступление на расчетный счет', '51·80',
   'Взнос в уставный капитал', 'REG', '0311093012'),
  ('ABAA-002', 11,  5,  0,  20000.00, 'Касса·Приход наличных', '50·51',
   'Снято с расчетного счета', 'REG', '0511101544'),
  ('ABAA-003', 11, 12,  0,  35000.00, 'Склад··Склад получатель·Основной·Поступление товара',
   '41·60', '', 'IVANOV', '1211143005'),
  ('ABAA-004', 11, 20,  0,  35000.00, 'Банк·Оплата поставщику', '60·51',
   'Оплата по счету 17', 'REG', '2011120000'),
  ('ABAA-005', 11, 28,  0,  18000.00, 'Зарплата·Начисление зарплаты', '26·70',
   'Зарплата за ноябрь', 'IVANOV', '2811170510'),
  ('ABAA-006', 12,  1, -1,  18000.00, 'Касса·Расход наличных', '70·50',
   'Выплата зарплаты за ноябрь', 'REG', '0112091530'),
  ('ABAA-007', 12,  3,  0,  54000.00, 'Банк·Поступление на расчетный счет', '51·62',
   'Оплата от покупателя', 'IVANOV', '0312113000'),
  ('ABAA-008', 12, 10,  0,   1250.50, 'Касса·Приход наличных', '50·62',
   '', 'REG', '1012154510'),
  ('ABAA-009', 12, 12,  1,   7300.00, 'Склад··Склад получатель·Дальний·Поступление товара',
   '41·60', 'Накладная 112', 'IVANOV', '1212100000');

INSERT INTO forms VALUES
  ('PLAN',    'План счетов',                  'Основные формы',    1, 'plan',     ''),
  ('BALANS',  'Оборотно-сальдовая ведомость', 'Основные формы',    2, 'balance',  ''),
  ('KARTA',   'Карточка счета',               'Основные формы',    3, 'card',     ''),
  ('OBOROT',  'Обороты за месяц',             'Основные формы',    4, 'turnover', ''),
  ('OSTATKI', 'Остатки по счетам',            'Основные формы',    5, 'rests',    ''),
  ('KASSA',   'Кассовые операции',            'Основные формы',    6, 'text',
'Кассовые операции
N:F2:R KARTA·50·
N:F3:R OBOROT·1·
N:F5:R BALANS
N:F5:R PLAN
N:ENTER:E [n2 50]
N:C:R SPRAV
  50  Касса
N:F2:R KARTA·51·
N:ENTER:E [n2 51]
  51  Расчетный счет
N:F12:R SVOD
  F2 - карточка счета, F3 - обороты, F5 - ведомость и план, F12 - сводка'),
  ('SVOD',    'Сводка',                       'Основные формы',    7, 'text',
'Сводка по базе
N:AUTO:R BALANS
Ведомость открыта на соседней странице.
N:F2:R PLAN
Нажмите F2, чтобы открыть план счетов.'),
  ('SPRAV',   'Справка о базе',               'Справочные формы', 8, 'text',
'Справка о базе DEMO
Пользователи: REG, IVANOV, GUEST.
Рабочий год: 2026.
Формы с вопросами: KARTA, OBOROT, OSTATKI.'),
  ('DOLG',    'Дебиторы и кредиторы',         'Справочные формы', 9, 'text',
'Дебиторы и кредиторы на 01.12.2026
┌────────────────────┬──────────────┬──────────────┐
│ Контрагент         │   Дебет      │   Кредит     │
├────────────────────┼──────────────┼──────────────┤
│ ООО Ромашка        │     54000.00 │              │
│ АО Поставщик       │              │     42300.00 │
├────────────────────┼──────────────┼──────────────┤
│ Итого              │     54000.00 │     42300.00 │
└────────────────────┴──────────────┴──────────────┘'),
  ('KURS',    'Курсы валют',                  'Справочные формы', 10, 'text',
'Курсы валют
┌─────┬────────────┐
│ USD │    78.1200 │
│ EUR │    91.0500 │
│ CNY │    10.8300 │
└─────┴────────────┘');
)sql";
}

} // namespace qdm::server
